#pragma once

#ifdef _WIN32

// Where the serial layer looks at the system's devices. Windows names its own devices and keeps no
// lock files, so there is nothing to point elsewhere.
struct DeviceRoots {};

#else

#include "TtyRoots.h"

// Where the serial layer looks at the system's ttys and their lock files.
using DeviceRoots = TtyRoots;

#endif
