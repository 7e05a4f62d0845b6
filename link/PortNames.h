#pragma once

#include <functional>
#include <string>
#include <vector>

// Maps a port name as the operator sees it ("COM1", "ttyUSB0", "/dev/pts/3") to the device path
// to open. Must not throw.
using PortResolver = std::function<std::string(const std::string& portName)>;

// Returns the device path for portName: an absolute path as it is; a name with an entry under /dev
// is that entry; otherwise "COMn" (any letter case, n >= 1) is /dev/ttyS(n-1); anything else is
// /dev/ + name. Never throws.
std::string ResolvePortName(const std::string& portName);

// Returns the machine's serial port names, sorted without regard to case in the user's locale
// (so COM10 comes before COM2); the kernel's active consoles are never listed. Never throws; an
// unreadable system gives an empty list.
std::vector<std::string> ListSerialPorts();

// Returns names sorted without regard to case in the user's locale; duplicates stay.
std::vector<std::string> SortPortNames(std::vector<std::string> names);
