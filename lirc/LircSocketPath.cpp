#include "lirc/LircSocketPath.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

std::filesystem::path DefaultLircSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/')
    return std::filesystem::path(runtime) / "orvix" / "lircd";
  // The server makes the folder for its owner only, and refuses a live one of another server.
  return std::filesystem::path("/tmp") / ("orvix-" + std::to_string(getuid())) / "lircd";
}
