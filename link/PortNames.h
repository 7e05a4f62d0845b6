#pragma once

#include <functional>
#include <string>
#include <vector>

// Maps a port name as the operator sees it ("COM1", "ttyUSB0", "/dev/pts/3") to the device path
// to open; an empty path for a name that names no device. Must not throw.
using PortResolver = std::function<std::string(const std::string& portName)>;

// Returns the device path for portName. On Windows: "\\.\" + name, empty for an empty name or
// one holding "\" or "/". On POSIX: empty for an empty name, a name with "..", or a relative name
// with "/"; an absolute path as it is; a name with an entry under /dev is that entry; a "COMn"
// name (any letter case, n >= 1) is the /dev entry spelling it in another case, else
// /dev/ttyS(n-1); anything else is /dev/ + name. Never throws.
std::string ResolvePortName(const std::string& portName);

// Returns the machine's serial port names. On Windows: the data of the values under
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM up to the first that cannot be read, sorted case-blind in
// the user's locale, duplicates kept. On POSIX: each once, in byte order; only names leading to
// terminal lines, and never the kernel's active consoles. Never throws but for lack of memory; an
// unreadable system gives an empty list.
std::vector<std::string> ListSerialPorts();
