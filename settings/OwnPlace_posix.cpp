#include "settings/private/OwnPlace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace ini {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

bool OwnedHere(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

// Returns whether path and each symbolic link on the way to what it names belong to this user or
// root; a missing end counts as owned (its folder is looked at by the caller).
bool OwnedAlongTheWay(fs::path path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
      return errno == ENOENT;
    if (!OwnedHere(status.st_uid))
      return false;
    if (!S_ISLNK(status.st_mode))
      return true;
    std::error_code error;
    const fs::path next = fs::read_symlink(path, error);
    if (error || next.empty())
      return false;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return false;
}

}  // namespace

bool PlaceIsOwn(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return OwnedAlongTheWay(folder) && OwnedAlongTheWay(file);
}

}  // namespace ini
