/*
 * Makes and removes orvix-sim's symbolic link. DefaultLinkPath chooses the place,
 * PrepareLinkFolder makes its private /tmp folder, and SimLink owns the link for its lifetime. A
 * link left by a killed run is recognized by its missing target and replaced; anything else at the
 * path is refused.
 */
#include "cli/SimLink.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr char kLinkName[] = "orvix-sim";

std::string Why(int error) {
  return strerror(error);
}

// The target of the link at path; empty when path is no link.
std::string LinkTarget(const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
  // A target of 4096 bytes or more is treated as no link, like a failed readlink.
  if (n < 0 || std::size_t(n) >= target.size())
    return {};
  target.resize(std::size_t(n));
  return target;
}

}  // namespace

std::string DefaultLinkPath(const char* runtimeDir, uid_t uid) {
  // "/run/user/1000" gives "/run/user/1000/orvix-sim"; a null or relative value with uid 1000
  // gives "/tmp/orvix-1000/orvix-sim".
  if (runtimeDir != nullptr && runtimeDir[0] == '/')
    return std::string(runtimeDir) + "/" + kLinkName;
  return "/tmp/orvix-" + std::to_string(uid) + "/" + kLinkName;
}

void PrepareLinkFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make the folder " + folder + ": " + Why(errno));
  // Whatever was there already must be this user's own closed folder, not a link planted by
  // someone else.
  struct stat info {};
  // lstat, not stat, so a symbolic link at folder is seen as a link and refused rather than
  // followed.
  if (::lstat(folder.c_str(), &info) != 0)
    throw std::runtime_error("cannot look at " + folder + ": " + Why(errno));
  // A folder with mode 0755 fails the 077 test, as does one owned by another user.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    throw std::runtime_error(folder +
                             " is not a folder of your own closed to others; choose a place "
                             "with --link PATH");
  }
}

SimLink::SimLink(std::string path, std::string target)
    : path_(std::move(path)), target_(std::move(target)) {
  if (::symlink(target_.c_str(), path_.c_str()) == 0)
    return;
  if (errno != EEXIST)
    throw std::runtime_error("cannot make the link " + path_ + ": " + Why(errno));

  const std::string old = LinkTarget(path_);
  if (old.empty()) {
    throw std::runtime_error(path_ +
                             " exists and is not a link; it is left alone (remove it, "
                             "or choose another place with --link PATH)");
  }
  struct stat info {};
  // stat follows the link: success means its target still exists, so the link may belong to a live
  // run.
  if (::stat(path_.c_str(), &info) == 0) {
    throw std::runtime_error(path_ + " already leads to " + old +
                             ": another orvix-sim may be running (stop it, or remove the link "
                             "when it is stale, or choose another place with --link PATH)");
  }
  // A link whose target has gone, left by a run that was killed: replaced in one step.
  const std::string fresh = path_ + ".new" + std::to_string(::getpid());
  if (::symlink(target_.c_str(), fresh.c_str()) != 0)
    throw std::runtime_error("cannot make the link " + fresh + ": " + Why(errno));
  if (::rename(fresh.c_str(), path_.c_str()) != 0) {
    // errno is saved first because unlink may overwrite it.
    const int error = errno;
    ::unlink(fresh.c_str());
    throw std::runtime_error("cannot replace the stale link " + path_ + ": " + Why(error));
  }
}

SimLink::~SimLink() {
  // Only a link still leading to this run's target is removed, so a link another run has since put
  // there stays.
  if (LinkTarget(path_) == target_)
    ::unlink(path_.c_str());
}
