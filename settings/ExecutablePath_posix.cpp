#include "settings/ExecutablePath.h"

#include <unistd.h>

#include <string>

std::filesystem::path RunningExecutablePath() {
  // The kernel's link holds the path as bytes; no text decoding can lose any of them.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0)
      return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}
