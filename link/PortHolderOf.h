#pragma once

#include "link/DeviceRoots.h"

#include <optional>
#include <string>
#include <utility>

// Returns the live process other than this one that holds the device at devicePath through a lock
// file in roots: its id and command name (empty when unreadable); none when no process does, and
// always none where the system keeps no lock files (Windows). Never throws but for lack of memory.
std::optional<std::pair<long, std::string>> PortHolderOf(const std::string& devicePath,
                                                         const DeviceRoots& roots);
