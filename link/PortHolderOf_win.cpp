#include "link/PortHolderOf.h"

// Windows keeps no lock files: a port in use is refused by the system, which names no holder.
std::optional<std::pair<long, std::string>> PortHolderOf(const std::string&, const DeviceRoots&) {
  return std::nullopt;
}
