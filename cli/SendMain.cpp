// orvix-send: command frames from the command line, on the port opened as Orvix opens it.
#include "cli/LircSocketSend.h"
#include "cli/NamesTransfer.h"
#include "cli/OpeningFailure.h"
#include "cli/SendCommandLine.h"
#include "cli/SendPlan.h"
#include "cli/StoredNames.h"
#include "cmdline/ExitStatus.h"
#include "cmdline/PrintableText.h"
#include "cmdline/ProgramConsole.h"
#include "cmdline/ProgramStart.h"
#include "cmdline/StopSignals.h"
#include "link/NetworkPortName.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "settings/ExecutablePath.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const ProgramConsole& Console() {
  static const ProgramConsole console(QStringLiteral("orvix-send"), kExitUsage);
  return console;
}

int Fail(const Failure& failure) {
  return Console().Fail(failure.message, failure.exitStatus);
}

int Refuse(const QString& why) {
  return Console().Refuse(why);
}

// Sends steps on the open port in order, stopping at a stop signal; returns the exit status.
int SendSteps(SerialPort& port, const std::vector<SendStep>& steps, const StopSignals& stop) {
  const int frames = int(std::count_if(steps.begin(), steps.end(),
                                       [](const SendStep& step) { return !step.frame.empty(); }));
  int sent = 0;
  const auto progress = [&] {
    return QStringLiteral("%1 of %2 frames sent").arg(sent).arg(frames);
  };
  for (const SendStep& step : steps) {
    if (stop.Received() != 0)
      break;
    if (step.frame.empty()) {
      stop.Sleep(step.waitMs);
      continue;
    }
    try {
      const std::int64_t written = port.Write(step.frame);
      if (written < std::int64_t(step.frame.size())) {
        return Fail({QStringLiteral("the line stalled: %1 went out with %2 of %3 bytes within the "
                                    "write time limit; %4")
                         .arg(step.what)
                         .arg(written)
                         .arg(step.frame.size())
                         .arg(progress()),
                     kExitIoError});
      }
    } catch (const SerialPortError& error) {
      return Fail({QStringLiteral("sending %1 failed [%2]; %3")
                       .arg(step.what, QString::fromStdString(error.what()), progress()),
                   kExitIoError});
    }
    ++sent;
  }
  if (const int signal = stop.Received(); signal != 0) {
    return Fail({QStringLiteral("stopped by %1; %2")
                     .arg(QString::fromLocal8Bit(StopSignals::NameOf(signal)), progress()),
                 128 + signal});
  }
  try {
    port.Close();
  } catch (const SerialPortError& error) {
    return Fail({QStringLiteral("closing the port failed [%1]; %2")
                     .arg(QString::fromStdString(error.what()), progress()),
                 kExitIoError});
  }
  return kExitOk;
}

// Runs --export-names or --import-names on the settings file the line names.
int TransferNames(const SendCommandLine& line, const SettingsPlace& place) {
  IniFile settings =
      line.settings ? IniFile(TextToPath(*line.settings)) : IniFile(place.file, place.formerFile);
  const NamesTransfer done = line.action == SendCommandLine::Action::ExportNames
                                 ? ExportNamesTo(settings, line.namesFile)
                                 : ImportNamesFrom(settings, line.namesFile);
  ProgramConsole::Print(stdout, done.output);
  if (done.status != kExitOk)
    return Fail({done.error, done.status});
  return kExitOk;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A lock file cut short by a file-size limit is a refused write, not the end of the program.
  const SendCommandLine line = ParseSendCommandLine(StartProgram(argc, argv));
  const SettingsPlace place = DefaultSettingsPlace(RunningExecutablePath());
  if (const auto answered =
          Console().AnswerWithoutRun(line, [&] { return SendHelpText(PathToText(place.file)); }))
    return *answered;
  if (line.action == SendCommandLine::Action::ExportNames ||
      line.action == SendCommandLine::Action::ImportNames)
    return TransferNames(line, place);

  const StoredNames names(line.settings ? IniFile(TextToPath(*line.settings))
                                        : IniFile(place.file, place.formerFile));
  std::vector<SendStep> steps;
  try {
    steps = PlanSteps(line.actions, names);
  } catch (const ActionError& error) {
    const QString why = QString::fromStdString(error.what());
    return error.GetKind() == ActionError::Kind::Usage ? Refuse(why) : Fail({why, kExitDataError});
  }
  const std::string portName = line.port.toStdString();
  // A network port is connected to by its name; it names no device.
  const bool network = IsNetworkPortName(portName);
  if (network && !ParseNetworkPortName(portName)) {
    return Refuse(QStringLiteral("'%1' is no network port: give tcp://HOST:PORT or "
                                 "rfc2217://HOST:PORT, PORT 1 to 65535, an IPv6 address in [ ]")
                      .arg(line.port));
  }
  const std::string device = network ? portName : ResolvePortName(portName);
  if (device.empty()) {
    return Refuse(QStringLiteral("'%1' names no port: give COMn, a name under /dev or an "
                                 "absolute path")
                      .arg(line.port));
  }

  try {
    const StopSignals stop;
    SerialPort port;
    port.SetPort(portName);
    try {
      port.Open();
    } catch (const SerialPortError& error) {
      // A running Orvix or orvixd that holds the port takes the frames through its socket.
      const Failure failure = OpeningFailure(line.port, device, error);
      std::unique_ptr<LircSocketSend> holder;
      if (!network && error.Kind() == SerialErrorKind::kBusy) {
        holder = LircSocketSend::ToHolderOf(
            device, line.lircSocket ? std::optional(TextToPath(*line.lircSocket)) : std::nullopt);
      }
      if (!holder)
        return Fail(failure);
      const Failure sent = holder->Send(steps, stop);
      return sent.exitStatus == kExitOk ? kExitOk : Fail(sent);
    }
    return SendSteps(port, steps, stop);
  } catch (const std::exception& error) {
    return Fail({QString::fromLocal8Bit(error.what()), kExitOsError});
  }
}
