/*
 * Names a stream's target by reading the /proc/self/fd link for its descriptor, falling back to
 * "standard output".
 */
#include "cli/StreamPlace.h"

#include <unistd.h>

std::string StreamPlace(std::FILE* stream) {
  const std::string fdLink = "/proc/self/fd/" + std::to_string(fileno(stream));
  char target[4096];
  const ssize_t n = ::readlink(fdLink.c_str(), target, sizeof target - 1);
  if (n <= 0)
    return "standard output";
  return std::string(target, std::size_t(n));
}
