/*
 * Turns FindLockHolder's answer into a process id and command name pair, dropping the lock file's
 * path.
 */
#include "link/PortHolderOf.h"

#include "link/PortLock.h"

std::optional<std::pair<long, std::string>> PortHolderOf(const std::string& devicePath,
                                                         const DeviceRoots& roots) {
  const auto holder = FindLockHolder(devicePath, roots);
  if (!holder)
    return std::nullopt;
  return std::pair<long, std::string>{static_cast<long>(holder->pid), holder->name};
}
