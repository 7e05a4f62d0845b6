#include "settings/private/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace ini {
namespace {

// A writer holds the lock for one replacement of a small file; one stopped while holding it must
// not stop the program for good.
constexpr auto kLongestWait = std::chrono::seconds(5);
constexpr auto kRetryEvery = std::chrono::milliseconds(1);

// Opens the lock file without following a link and without blocking on whatever is there; a lock
// file another user made may be read-only to this one, and a read-only descriptor locks as well.
int OpenLockFile(const std::filesystem::path& path) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0)
    return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::filesystem::path WriterLock::LockFileFor(const std::filesystem::path& settingsFile) {
  std::filesystem::path lock = settingsFile;
  lock += ".lock";
  return lock;
}

WriterLock::WriterLock(const std::filesystem::path& settingsFile) {
  const int fd = OpenLockFile(LockFileFor(settingsFile));
  if (fd < 0)
    return;
  handle_ = fd;
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      state_ = State::Held;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR)
      return;  // ENOLCK, EOPNOTSUPP: a file system that locks nothing
    if (std::chrono::steady_clock::now() >= giveUp) {
      state_ = State::Busy;
      return;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

WriterLock::~WriterLock() {
  // Closing the descriptor releases the lock.
  if (handle_ >= 0)
    ::close(static_cast<int>(handle_));
}

}  // namespace ini
