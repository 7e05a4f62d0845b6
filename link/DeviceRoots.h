#pragma once

#ifdef _WIN32

// Where the serial layer looks at the system's devices. Windows names its own devices and keeps no
// lock files, so there is nothing to point elsewhere.
struct DeviceRoots {};

#else

#include <string>
#include <vector>

// Where the serial layer looks at the system's ttys and their lock files; tests point these at a
// fake tree.
struct DeviceRoots {
  std::string sysClassTty = "/sys/class/tty";
  std::string dev = "/dev";
  std::string ttyDrivers = "/proc/tty/drivers";
  // The UUCP lock folders that terminal programs on Linux use, current place first.
  std::vector<std::string> lockDirs = {"/run/lock", "/var/lock", "/var/spool/lock",
                                       "/var/spool/uucp"};
};

// The same roots under the name the tty functions use.
using TtyRoots = DeviceRoots;

#endif
