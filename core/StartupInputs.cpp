#include "core/StartupInputs.h"

#include "link/NetworkPortName.h"
#include "settings/ExecutablePath.h"

#include <QString>

#include <algorithm>

StartupInputs StartupInputsOfThisProcess() {
  StartupInputs inputs;
  inputs.executablePath = RunningExecutablePath();
  return inputs;
}

std::vector<std::string> OfferedPorts(const StartupInputs& inputs) {
  std::vector<std::string> names = inputs.listPorts();
  // A network name is listed with the network ports, by the chooser itself.
  if (!inputs.firstPort || IsNetworkPortName(*inputs.firstPort))
    return names;
  // The chooser finds its selection in any letter case too.
  const QString first = QString::fromStdString(*inputs.firstPort);
  const bool listed = std::ranges::any_of(names, [&](const std::string& name) {
    return QString::fromStdString(name).compare(first, Qt::CaseInsensitive) == 0;
  });
  if (!listed)
    names.push_back(*inputs.firstPort);
  return names;
}
