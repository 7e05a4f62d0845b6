#include "IniFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path) {
  // Opening a device can act on it (a serial line raises its modem lines): look before opening.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0)
    return {StateOfFailure(errno), {}};
  if (!S_ISREG(before.st_mode))
    return {State::NotAFile, {}};
  // Non-blocking, so that whatever took the file's place meanwhile (a FIFO) cannot hang the read.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0)
    return {StateOfFailure(errno), {}};
  struct stat opened {};
  if (::fstat(file.Get(), &opened) != 0)
    return {State::Unreadable, {}};
  if (!S_ISREG(opened.st_mode))
    return {State::NotAFile, {}};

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
      return {State::Unreadable, {}};
    }
    content.append(chunk, static_cast<std::size_t>(count));
  }
  return {State::Read, std::move(content)};
}

}  // namespace ini
