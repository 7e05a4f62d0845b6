#include "cli/LineOutput.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

// The file or pipe behind the stream, as the system names it; "standard output" when unknown.
std::string Where(std::FILE* stream) {
  const std::string fdLink = "/proc/self/fd/" + std::to_string(fileno(stream));
  char target[4096];
  const ssize_t n = ::readlink(fdLink.c_str(), target, sizeof target - 1);
  if (n <= 0)
    return "standard output";
  return std::string(target, std::size_t(n));
}

}  // namespace

void LineOutput::Write(const QByteArray& line) {
  errno = 0;
  const std::size_t size = std::size_t(line.size());
  const bool whole = std::fwrite(line.constData(), 1, size, stream_) == size &&
                     std::fputc('\n', stream_) != EOF && std::fflush(stream_) == 0;
  if (!whole) {
    const int error = errno;
    std::clearerr(stream_);
    throw std::runtime_error("Unable to write to " + Where(stream_) + ": " +
                             (error != 0 ? strerror(error) : "the stream failed"));
  }
}
