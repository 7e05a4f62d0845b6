#include "settings/IniFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace ini {
namespace {

using State = FileBytes::State;

State StateOfFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return State::Missing;
    case ELOOP:
      return State::NotAFile;
    default:
      return State::Unreadable;
  }
}

// Closes the descriptor when the read is done, whichever way it ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

FileStamp StampFrom(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size),
          status.st_mtim.tv_sec,
          status.st_mtim.tv_nsec,
          status.st_ctim.tv_sec,
          status.st_ctim.tv_nsec};
}

// How long after a change its stamp is trusted: file times come from the kernel's coarse clock
// (a few ms a step), or in whole seconds (two on FAT) where the file system keeps no fraction.
std::int64_t SettleNanoseconds(const FileStamp& stamp) {
  constexpr std::int64_t kMillisecond = 1000000;
  const bool wholeSeconds = stamp.modifiedNanoseconds == 0 && stamp.changedNanoseconds == 0;
  return wholeSeconds ? 3000 * kMillisecond : 100 * kMillisecond;
}

bool SettledBefore(const FileStamp& stamp, const struct timespec& readStart) {
  const std::int64_t changed = stamp.changedSeconds * 1000000000 + stamp.changedNanoseconds;
  const std::int64_t start = static_cast<std::int64_t>(readStart.tv_sec) * 1000000000 +
                             static_cast<std::int64_t>(readStart.tv_nsec);
  return changed < start - SettleNanoseconds(stamp);
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return StampFrom(status);
}

FileBytes ReadFileBytes(const std::filesystem::path& path) {
  // Opening a device can act on it (a serial line raises its modem lines): look before opening.
  struct timespec readStart {};
  ::clock_gettime(CLOCK_REALTIME, &readStart);
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0)
    return {StateOfFailure(errno), {}, std::nullopt, false};
  if (!S_ISREG(before.st_mode))
    return {State::NotAFile, {}, std::nullopt, false};
  // Non-blocking, so that whatever took the file's place meanwhile (a FIFO) cannot hang the read.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0)
    return {StateOfFailure(errno), {}, std::nullopt, false};
  struct stat opened {};
  if (::fstat(file.Get(), &opened) != 0)
    return {State::Unreadable, {}, std::nullopt, false};
  if (!S_ISREG(opened.st_mode))
    return {State::NotAFile, {}, std::nullopt, false};

  std::string content;
  content.reserve(static_cast<std::size_t>(opened.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t count = ::read(file.Get(), chunk, sizeof chunk);
    if (count == 0)
      break;
    if (count < 0) {
      if (errno == EINTR)
        continue;
      return {State::Unreadable, {}, std::nullopt, false};
    }
    content.append(chunk, static_cast<std::size_t>(count));
  }
  // A file that changed while being read has no stamp: nothing may be taken as unchanged from it.
  struct stat after {};
  FileBytes read{State::Read, std::move(content), std::nullopt, false};
  if (::fstat(file.Get(), &after) == 0 && StampFrom(after) == StampFrom(opened)) {
    read.stamp = StampFrom(opened);
    read.settled = SettledBefore(*read.stamp, readStart);
  }
  return read;
}

}  // namespace ini
