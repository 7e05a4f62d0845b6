// orvix-send: command frames from the command line, on the port opened as Orvix opens it. Names
// need Qt, which a run without them never loads (SendNamesModule.h).
#include "cli/LircSocketSend.h"
#include "cli/OpeningFailure.h"
#include "cli/SendCommandLine.h"
#include "cli/SendNamesModule.h"
#include "cli/SendPlan.h"
#include "cmdline/ExitStatus.h"
#include "cmdline/ProgramArguments.h"
#include "cmdline/StopSignals.h"
#include "cmdline/Utf8Console.h"
#include "cmdline/Utf8Text.h"
#include "link/NetworkPortName.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "settings/ExecutablePath.h"
#include "settings/SettingsPlace.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

const Utf8Console& Console() {
  static const Utf8Console console("orvix-send", kExitUsage);
  return console;
}

int Fail(const Failure& failure) {
  return Console().Fail(failure.message, failure.exitStatus);
}

int Refuse(const std::string& why) {
  return Console().Refuse(why);
}

// Sends steps on the open port in order, stopping at a stop signal; returns the exit status.
int SendSteps(SerialPort& port, const std::vector<SendStep>& steps, const StopSignals& stop) {
  const int frames = int(std::count_if(steps.begin(), steps.end(),
                                       [](const SendStep& step) { return !step.frame.empty(); }));
  int sent = 0;
  const auto progress = [&] {
    return std::to_string(sent) + " of " + std::to_string(frames) + " frames sent";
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
        return Fail({"the line stalled: " + step.what + " went out with " +
                         std::to_string(written) + " of " + std::to_string(step.frame.size()) +
                         " bytes within the write time limit; " + progress(),
                     kExitIoError});
      }
    } catch (const SerialPortError& error) {
      return Fail(
          {"sending " + step.what + " failed [" + ValidUtf8(error.what()) + "]; " + progress(),
           kExitIoError});
    }
    ++sent;
  }
  if (const int signal = stop.Received(); signal != 0) {
    return Fail(
        {"stopped by " + ValidUtf8(StopSignals::NameOf(signal)) + "; " + progress(), 128 + signal});
  }
  try {
    port.Close();
  } catch (const SerialPortError& error) {
    return Fail(
        {"closing the port failed [" + ValidUtf8(error.what()) + "]; " + progress(), kExitIoError});
  }
  return kExitOk;
}

// Runs --export-names or --import-names on the settings file the line names.
int TransferNames(const SendCommandLine& line, SendNames& names) {
  const NamesTransferText done = line.action == SendCommandLine::Action::ExportNames
                                     ? names.ExportNames(line.namesFile)
                                     : names.ImportNames(line.namesFile);
  Utf8Console::Print(stdout, done.output);
  if (done.status != kExitOk)
    return Fail({done.error, done.status});
  return kExitOk;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A lock file cut short by a file-size limit is a refused write, not the end of the program.
  const SendCommandLine line = ParseSendCommandLine(StartProgramUtf8(argc, argv));
  const SettingsPlace place = DefaultSettingsPlace(RunningExecutablePath());
  if (const auto answered =
          Console().AnswerWithoutRun(line, [&] { return SendHelpText(PathToUtf8(place.file)); }))
    return *answered;

  // The names of --settings, or of the file Orvix uses; loaded at their first use.
  std::unique_ptr<SendNames> names;
  const auto loadedNames = [&]() -> SendNames& {
    if (!names) {
      names = line.settings ? LoadSendNames(Utf8ToPath(*line.settings), {})
                            : LoadSendNames(place.file, place.formerFile);
    }
    return *names;
  };
  std::vector<SendStep> steps;
  try {
    if (line.action == SendCommandLine::Action::ExportNames ||
        line.action == SendCommandLine::Action::ImportNames)
      return TransferNames(line, loadedNames());
    steps = PlanSteps(line.actions, loadedNames);
  } catch (const ActionError& error) {
    return error.GetKind() == ActionError::Kind::Usage ? Refuse(error.what())
                                                       : Fail({error.what(), kExitDataError});
  } catch (const std::exception& error) {
    return Fail({ValidUtf8(error.what()), kExitOsError});
  }
  // A network port is connected to by its name; it names no device.
  const bool network = IsNetworkPortName(line.port);
  if (network && !ParseNetworkPortName(line.port)) {
    return Refuse("'" + line.port +
                  "' is no network port: give tcp://HOST:PORT or rfc2217://HOST:PORT, PORT 1 to "
                  "65535, an IPv6 address in [ ]");
  }
  const std::string device = network ? line.port : ResolvePortName(line.port);
  if (device.empty()) {
    return Refuse("'" + line.port +
                  "' names no port: give COMn, a name under /dev or an absolute path");
  }

  try {
    const StopSignals stop;
    SerialPort port;
    port.SetPort(line.port);
    try {
      port.Open();
    } catch (const SerialPortError& error) {
      // A running Orvix or orvixd that holds the port takes the frames through its socket.
      const Failure failure = OpeningFailure(line.port, device, error);
      std::unique_ptr<LircSocketSend> holder;
      if (!network && error.Kind() == SerialErrorKind::kBusy) {
        holder = LircSocketSend::ToHolderOf(
            device, line.lircSocket ? std::optional(Utf8ToPath(*line.lircSocket)) : std::nullopt);
      }
      if (!holder)
        return Fail(failure);
      const Failure sent = holder->Send(steps, stop);
      return sent.exitStatus == kExitOk ? kExitOk : Fail(sent);
    }
    return SendSteps(port, steps, stop);
  } catch (const std::exception& error) {
    return Fail({ValidUtf8(error.what()), kExitOsError});
  }
}
