#pragma once

#include "PortNames.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

// What start-up takes from the outside world; main() fills it from the process, tests from a
// temporary folder and pseudo-terminals.
struct StartupInputs {
  // Full path of the running executable; the settings file lies beside it.
  QString executablePath;
  // Maps a port name to the device to open.
  PortResolver resolvePort = ResolvePortName;
  // Lists the port names the chooser offers.
  std::function<std::vector<std::string>()> listPorts = ListSerialPorts;
};
