// orvix-send: command frames from the command line, on the port opened as Orvix opens it.
#include "OrvixVersion.h"
#include "cli/LircSocketSend.h"
#include "cli/NamesTransfer.h"
#include "cli/OpeningFailure.h"
#include "cli/PrintableText.h"
#include "cli/SendCommandLine.h"
#include "cli/SendPlan.h"
#include "cli/StoredNames.h"
#include "link/NetworkPortName.h"
#include "link/PortNames.h"
#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "posix/StopSignals.h"
#include "settings/ExecutablePath.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <signal.h>
#include <sysexits.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
  std::fflush(stream);
}

// Messages carry arguments, and names and paths they led to: no control character in them
// reaches the terminal.
int Fail(const Failure& failure) {
  Print(stderr, QStringLiteral("orvix-send: %1\n").arg(Printable(failure.message)));
  return failure.exitStatus;
}

int Refuse(const QString& why) {
  Print(stderr, QStringLiteral("orvix-send: %1\nTry 'orvix-send --help'.\n").arg(Printable(why)));
  return EX_USAGE;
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
                     EX_IOERR});
      }
    } catch (const SerialPortError& error) {
      return Fail({QStringLiteral("sending %1 failed [%2]; %3")
                       .arg(step.what, QString::fromStdString(error.what()), progress()),
                   EX_IOERR});
    }
    ++sent;
  }
  if (const int signal = stop.Received(); signal != 0) {
    return Fail({QStringLiteral("stopped by %1; %2")
                     .arg(QString::fromLocal8Bit(strsignal(signal)), progress()),
                 128 + signal});
  }
  try {
    port.Close();
  } catch (const SerialPortError& error) {
    return Fail({QStringLiteral("closing the port failed [%1]; %2")
                     .arg(QString::fromStdString(error.what()), progress()),
                 EX_IOERR});
  }
  return EX_OK;
}

// Runs --export-names or --import-names on the settings file the line names.
int TransferNames(const SendCommandLine& line, const SettingsPlace& place) {
  IniFile settings =
      line.settings ? IniFile(TextToPath(*line.settings)) : IniFile(place.file, place.formerFile);
  const NamesTransfer done = line.action == SendCommandLine::Action::ExportNames
                                 ? ExportNamesTo(settings, line.namesFile)
                                 : ImportNamesFrom(settings, line.namesFile);
  Print(stdout, done.output);
  if (done.status != EX_OK)
    return Fail({done.error, done.status});
  return EX_OK;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A lock file cut short by a file-size limit is a refused write, not the end of the program.
  signal(SIGXFSZ, SIG_IGN);

  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  const SendCommandLine line = ParseSendCommandLine(arguments);
  const SettingsPlace place = DefaultSettingsPlace(RunningExecutablePath());
  switch (line.action) {
    case SendCommandLine::Action::Help:
      Print(stdout, SendHelpText(PathToText(place.file)));
      return EX_OK;
    case SendCommandLine::Action::Version:
      Print(stdout, QStringLiteral("orvix-send %1\n").arg(QLatin1String(kOrvixVersion)));
      return EX_OK;
    case SendCommandLine::Action::Error:
      return Refuse(line.error);
    case SendCommandLine::Action::ExportNames:
    case SendCommandLine::Action::ImportNames:
      return TransferNames(line, place);
    case SendCommandLine::Action::Send:
      break;
  }

  const StoredNames names(line.settings ? IniFile(TextToPath(*line.settings))
                                        : IniFile(place.file, place.formerFile));
  std::vector<SendStep> steps;
  try {
    steps = PlanSteps(line.actions, names);
  } catch (const ActionError& error) {
    const QString why = QString::fromStdString(error.what());
    return error.GetKind() == ActionError::Kind::Usage ? Refuse(why) : Fail({why, EX_DATAERR});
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
      if (!network && (error.Code() == EBUSY || error.Code() == EWOULDBLOCK)) {
        holder = LircSocketSend::ToHolderOf(
            device, line.lircSocket ? std::optional(TextToPath(*line.lircSocket)) : std::nullopt);
      }
      if (!holder)
        return Fail(failure);
      const Failure sent = holder->Send(steps, stop);
      return sent.exitStatus == EX_OK ? EX_OK : Fail(sent);
    }
    return SendSteps(port, steps, stop);
  } catch (const std::exception& error) {
    return Fail({QString::fromLocal8Bit(error.what()), EX_OSERR});
  }
}
