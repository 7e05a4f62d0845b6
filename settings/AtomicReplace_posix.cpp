#include "settings/private/AtomicReplace.h"

#include "settings/private/OwnPlace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>

namespace ini {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;
constexpr int kNameLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The file a write goes to, with what is there now (nothing when missing).
struct Target {
  fs::path path;
  std::optional<struct stat> status;
};

std::optional<std::string> ReadLink(const fs::path& link) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0)
      return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Returns the file a write to path goes to: path itself or the end of its chain of symbolic links
// (each relative link read from its own folder); nothing when the chain cannot be followed.
std::optional<Target> FindTarget(fs::path path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno == ENOENT)
        return Target{path, std::nullopt};
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode))
      return Target{path, status};
    const std::optional<std::string> next = ReadLink(path);
    if (!next || next->empty())
      return std::nullopt;
    const fs::path nextPath(*next);
    path = nextPath.is_absolute() ? nextPath : path.parent_path() / nextPath;
  }
  return std::nullopt;
}

// Returns whether the target may be replaced: missing, or a regular file this process may write.
bool MayWrite(const Target& target) {
  if (!target.status)
    return true;
  if (!S_ISREG(target.status->st_mode))
    return false;
  // No write bit for anyone makes the file read-only, for root too.
  if ((target.status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return false;
  return ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t count = ::write(fd, next, left);
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return false;  // ENOSPC, EFBIG (a file-size limit), EDQUOT, EIO...
    }
    if (count == 0)
      return false;
    next += count;
    left -= static_cast<std::size_t>(count);
  }
  return true;
}

// Gives the new file the old one's owner, group and mode; refuses rather than change ownership.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  struct stat fresh {};
  if (::fstat(fd, &fresh) != 0)
    return false;
  const uid_t owner = fresh.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
  const gid_t group = fresh.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
  if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) &&
      ::fchown(fd, owner, group) != 0) {
    return false;
  }
  // After fchown, which clears the set-id bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The name of a temporary file for target: "." + its name + "." + kNameLetters letters.
std::string TemporaryPrefix(const fs::path& target) {
  return "." + target.filename().native() + ".";
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kNameLetters || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (std::string_view(kLetters).find(name[i]) == std::string_view::npos)
      return false;
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of target's earlier replacements in folder that no process holds:
// a writer holds its own under an exclusive flock from its creation until the rename, so a file
// that can be locked was left by a writer that was killed.
void RemoveLeftovers(const fs::path& folder, const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const fs::path path = entry->path();
    if (!IsTemporaryName(path.filename().native(), prefix))
      continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        SameFile(opened, named)) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// A new file beside the target, made by this call alone and locked (see RemoveLeftovers) until
// this object ends; removed again unless Keep() is called.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& folder, const fs::path& target, mode_t mode) {
    std::random_device random;
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
      std::string name = TemporaryPrefix(target);
      for (int i = 0; i < kNameLetters; ++i)
        name += kLetters[letter(random)];
      path_ = folder / name;
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      if (fd_ < 0) {
        if (errno != EEXIST)
          break;
        continue;
      }
      if (!LockAndKeepName()) {
        // Another writer took it for a leftover between the creation and the lock: not ours now.
        ::close(fd_);
        fd_ = -1;
      }
    }
    created_ = fd_ >= 0;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0)
      ::close(fd_);
    if (created_ && !kept_)
      ::unlink(path_.c_str());
    // The lock goes last: until then no other writer removes the file.
    if (lockFd_ >= 0)
      ::close(lockFd_);
  }

  int Fd() const { return fd_; }
  const fs::path& Path() const { return path_; }
  // Closes the file for writing, reporting what the close reports (a late write error on some
  // systems); the lock stays.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Keep() { kept_ = true; }

 private:
  // Locks the new file through a second descriptor of the same open file, which outlives Close(),
  // and checks that the name still leads to it.
  bool LockAndKeepName() {
    struct stat opened {};
    struct stat named {};
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd_, &opened) != 0 ||
        ::lstat(path_.c_str(), &named) != 0 || !SameFile(opened, named)) {
      return false;
    }
    lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    return lockFd_ >= 0;
  }

  fs::path path_;
  int fd_ = -1;
  int lockFd_ = -1;
  bool created_ = false;  // only a file this call made is ever removed
  bool kept_ = false;
};

// Makes the rename itself durable. The new file is in place already, and the old one cannot come
// back, so a failure here is not reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplaceResult ReplaceIfUnchanged(const fs::path& path, std::string_view content,
                                 const ReplaceRules& rules) {
  if (rules.ownOnly && !PlaceIsOwn(path))
    return ReplaceResult::Refused;
  const std::optional<Target> target = FindTarget(path);
  if (!target || !MayWrite(*target))
    return ReplaceResult::Refused;
  const fs::path folder =
      target->path.has_parent_path() ? target->path.parent_path() : fs::path(".");
  RemoveLeftovers(folder, target->path);

  // A new file gets the mode the process's umask gives; an old file's mode is set below.
  TemporaryFile temporary(folder, target->path, target->status ? S_IRUSR | S_IWUSR : 0666);
  if (temporary.Fd() < 0)
    return ReplaceResult::Refused;
  if (target->status && !KeepOwnerAndMode(temporary.Fd(), *target->status))
    return ReplaceResult::Refused;
  if (!WriteAll(temporary.Fd(), content) || ::fsync(temporary.Fd()) != 0 || !temporary.Close())
    return ReplaceResult::Refused;
  // The last look before the rename: a change another writer made since the caller's reading
  // would be lost by it.
  if (rules.unchanged && !rules.unchanged())
    return ReplaceResult::Changed;
  if (::rename(temporary.Path().c_str(), target->path.c_str()) != 0)
    return ReplaceResult::Refused;
  temporary.Keep();
  SyncFolder(folder);
  return ReplaceResult::Replaced;
}

}  // namespace ini
