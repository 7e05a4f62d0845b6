/*
 * Writes one line at a time, flushed at once, and turns any short write into an exception.
 */
#include "cli/LineOutput.h"

#include "cli/StreamPlace.h"

#include <errno.h>
#include <string.h>

#include <stdexcept>
#include <string>

void LineOutput::Write(const QByteArray& line) {
  // Cleared first so that a failure which sets no errno reads as 0 and is reported as a failed
  // stream.
  errno = 0;
  const std::size_t size = std::size_t(line.size());
  const bool whole = std::fwrite(line.constData(), 1, size, stream_) == size &&
                     std::fputc('\n', stream_) != EOF && std::fflush(stream_) == 0;
  if (!whole) {
    const int error = errno;
    // Clearing the error flag lets a later Write try again.
    std::clearerr(stream_);
    throw std::runtime_error("Unable to write to " + StreamPlace(stream_) + ": " +
                             (error != 0 ? strerror(error) : "the stream failed"));
  }
}
