// orvixd: holds the controller's port without a window and serves the lircd socket protocol.
#include "cli/OpeningFailure.h"
#include "cmdline/ExitStatus.h"
#include "cmdline/ProgramConsole.h"
#include "cmdline/ProgramStart.h"
#include "cmdline/StopSignals.h"
#include "core/ControllerSession.h"
#include "daemon/DaemonCommandLine.h"
#include "daemon/FrameLogLine.h"
#include "daemon/StderrReports.h"
#include "link/SerialPortError.h"
#include "lirc/LircSocketPath.h"
#include "serve/LircService.h"
#include "settings/ExecutablePath.h"
#include "settings/IniFileError.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
  // A lock file or settings write cut short by a file-size limit is a refused write; a client
  // gone in the middle of a reply does not end the program.
  const QStringList arguments = StartProgram(argc, argv);
  // Built before the command line is read; kExitUsage is handed to it along with the program name.
  const ProgramConsole console(QStringLiteral("orvixd"), kExitUsage);
  const DaemonCommandLine line = ParseDaemonCommandLine(arguments);
  // Help, version and command-line errors are answered here, before any Qt object exists. The help
  // text comes from a lambda, so the default settings file and socket are looked up only when the
  // console calls it.
  if (const auto answered = console.AnswerWithoutRun(line, [] {
        return DaemonHelpText(PathToText(DefaultSettingsPlace(RunningExecutablePath()).file),
                              PathToText(DefaultLircSocketPath()));
      }))
    return *answered;

  QCoreApplication application(argc, argv);
  try {
    const StopSignals stop;
    // The stop signals' descriptor becomes readable when a signal comes, and the notifier then
    // quits the event loop. That works only once the loop runs, which is why Received is checked
    // before exec below.
    QSocketNotifier stopNotifier(stop.Fd(), QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application,
                     &QCoreApplication::quit);

    StartupInputs inputs = StartupInputsOfThisProcess();
    // The --port value, or COM1, takes the place of the first port from the process's own startup
    // inputs.
    inputs.firstPort = line.port.toStdString();
    if (line.settings)
      inputs.settingsFile = TextToPath(*line.settings);
    StderrReports reports;
    ControllerSession session(inputs, reports);
    // Each frame the session sends is printed on standard output as one log line.
    QObject::connect(&session, &ControllerSession::FrameSent, [](const SentFrame& frame) {
      ProgramConsole::Print(stdout, FrameLogLine(frame) + u'\n');
    });
    try {
      // A settings error ends the run with the config status before any port is touched.
      session.OpenSettings();
    } catch (const std::exception& error) {
      return console.Fail(QString::fromUtf8(error.what()), kExitConfig);
    }

    std::optional<int> openFailure;
    QObject::connect(
        &session, &ControllerSession::PortOpenFailed, [&](const std::exception& error) {
          // A serial error is worded by OpeningFailure with the port's device and gets its status
          // from it; any other error gives its own text and kExitUnavailable.
          const auto* serial = dynamic_cast<const SerialPortError*>(&error);
          const Failure failure =
              serial ? OpeningFailure(line.port.toStdString(), session.PortDevice(), *serial)
                     : Failure{error.what(), kExitUnavailable};
          console.Tell(QString::fromStdString(failure.message));
          openFailure = failure.exitStatus;
        });
    session.TogglePort();
    if (!session.PortOpen())
      return openFailure.value_or(kExitUnavailable);

    LircServerOptions options;
    options.socketPath = line.lircSocket ? TextToPath(*line.lircSocket) : DefaultLircSocketPath();
    if (line.listen)
      options.tcpAddress = line.listen->toStdString();
    options.commands.holdBound = std::chrono::seconds(line.holdLimitSeconds);
    LircService service(session, options);
    std::optional<QString> problem;
    // A problem reported while Start runs ends the run; problems reported later in the loop are
    // only printed.
    QObject::connect(&service, &LircService::Problem, [&](const QString& text) {
      console.Tell(text);
      problem = text;
    });
    service.Start();
    if (problem)
      return kExitUnavailable;
    QString where = PathToText(options.socketPath);
    // A TCP port of 0 means nothing listens on TCP.
    if (service.TcpPort() != 0)
      where += QStringLiteral(" and TCP port %1").arg(service.TcpPort());
    console.Tell(QStringLiteral("%1 on %2").arg(QString::fromStdString(session.PortName()), where));
    if (stop.Received() == 0)
      QCoreApplication::exec();
  } catch (const std::exception& error) {
    // Failures in setting up signals, the session or the service end with the OS-error status.
    // Their text is read as local 8-bit, while settings errors are read as UTF-8.
    return console.Fail(QString::fromLocal8Bit(error.what()), kExitOsError);
  }
  // Asked to end by a signal: the server closed its socket and the port was let go.
  return kExitOk;
}
