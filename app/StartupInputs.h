#pragma once

#include "PortNames.h"
#include "TtyRoots.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What start-up takes from the outside world; main() fills it from the process, tests from a
// temporary folder and pseudo-terminals.
struct StartupInputs {
  // Full path of the running executable, as the system names it; the settings file lies beside it.
  std::filesystem::path executablePath;
  // Maps a port name to the device to open.
  PortResolver resolvePort = ResolvePortName;
  // Lists the port names the chooser offers.
  std::function<std::vector<std::string>()> listPorts = ListSerialPorts;
  // Where the port looks for consoles and keeps its lock file.
  TtyRoots roots;
};

// Returns the inputs of the running process: its executable's own path, the system's ports. Never
// throws but for lack of memory.
StartupInputs StartupInputsOfThisProcess();
