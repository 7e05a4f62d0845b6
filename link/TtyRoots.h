#pragma once

#include "link/DeviceRoots.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Returns the first line of a small system file without surrounding blanks; empty when unreadable.
std::string ReadFirstLine(const std::string& path);

// Returns the names of the kernel's active consoles ("tty0", "ttyS0"); empty when unreadable.
std::vector<std::string> ActiveConsoleNames(const TtyRoots& roots);

// Returns whether the character device numbered device is a console: an active console,
// /dev/console, /dev/tty or a virtual terminal. Never throws.
bool IsConsoleDevice(dev_t device, const TtyRoots& roots);

// Returns whether the character device numbered device is a line of a tty driver (a serial port,
// an adapter, a pseudo-terminal's program end), by the kernel's table of tty drivers; the system's
// own devices (/dev/tty, /dev/console, /dev/ptmx) and pseudo-terminal masters are not. True when
// the table is unreadable. Never throws.
bool IsTerminalDevice(dev_t device, const TtyRoots& roots);
