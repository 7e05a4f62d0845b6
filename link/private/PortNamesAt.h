#pragma once

#include "link/TtyRoots.h"

#include <string>
#include <vector>

// ResolvePortName against the /dev folder devRoot. Never throws.
std::string ResolvePortNameAt(const std::string& portName, const std::string& devRoot);

// ListSerialPorts against the sysfs tty class and /dev folder of roots. Never throws.
std::vector<std::string> ListSerialPortsAt(const TtyRoots& roots);
