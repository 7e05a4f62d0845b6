#pragma once

#include "link/DeviceRoots.h"
#include "link/PortNames.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What start-up takes from the outside world; main() fills it from the process, tests from a
// temporary folder and pseudo-terminals.
struct StartupInputs {
  // Full path of the running executable, as the system names it; the settings place follows it.
  std::filesystem::path executablePath;
  // Maps a port name to the device to open.
  PortResolver resolvePort = ResolvePortName;
  // Lists the port names the chooser offers.
  std::function<std::vector<std::string>()> listPorts = ListSerialPorts;
  // The port named on the command line, opened at start in place of COM1; none without one.
  std::optional<std::string> firstPort;
  // The settings file named on the command line, in place of the one beside the executable or in
  // the user's folder; none without one.
  std::optional<std::filesystem::path> settingsFile;
  // Where the port looks for consoles and keeps its lock file.
  DeviceRoots roots;
};

// Returns the names the port chooser offers: the listed ports, and the first port named on the
// command line when none of them is that name in any letter case and it is no network name. Never
// throws but for lack of memory.
std::vector<std::string> OfferedPorts(const StartupInputs& inputs);

// Returns the inputs of the running process: its executable's own path, the system's ports. Never
// throws but for lack of memory.
StartupInputs StartupInputsOfThisProcess();
