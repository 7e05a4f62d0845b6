// orvixd: holds the controller's port without a window and serves the lircd socket protocol.
#include "OrvixVersion.h"
#include "cli/OpeningFailure.h"
#include "cli/PrintableText.h"
#include "core/ControllerSession.h"
#include "daemon/DaemonCommandLine.h"
#include "daemon/FrameLogLine.h"
#include "daemon/StderrReports.h"
#include "link/SerialPortError.h"
#include "lirc/LircSocketPath.h"
#include "posix/StopSignals.h"
#include "serve/LircService.h"
#include "settings/ExecutablePath.h"
#include "settings/IniFileError.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sysexits.h>

#include <cstdio>
#include <optional>

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
  std::fflush(stream);
}

int Fail(const QString& why, int status) {
  Print(stderr, QStringLiteral("orvixd: %1\n").arg(Printable(why)));
  return status;
}

int Refuse(const QString& why) {
  Print(stderr, QStringLiteral("orvixd: %1\nTry 'orvixd --help'.\n").arg(Printable(why)));
  return EX_USAGE;
}

}  // namespace

int main(int argc, char* argv[]) {
  // A lock file or settings write cut short by a file-size limit is a refused write.
  signal(SIGXFSZ, SIG_IGN);
  // A client gone in the middle of a reply must not end the program.
  signal(SIGPIPE, SIG_IGN);

  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  const DaemonCommandLine line = ParseDaemonCommandLine(arguments);
  switch (line.action) {
    case DaemonCommandLine::Action::Help:
      Print(stdout, DaemonHelpText(PathToText(DefaultSettingsPlace(RunningExecutablePath()).file),
                                   PathToText(DefaultLircSocketPath())));
      return EX_OK;
    case DaemonCommandLine::Action::Version:
      Print(stdout, QStringLiteral("orvixd %1\n").arg(QLatin1String(kOrvixVersion)));
      return EX_OK;
    case DaemonCommandLine::Action::Error:
      return Refuse(line.error);
    case DaemonCommandLine::Action::Serve:
      break;
  }

  QCoreApplication application(argc, argv);
  try {
    const StopSignals stop;
    QSocketNotifier stopNotifier(stop.Fd(), QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application,
                     &QCoreApplication::quit);

    StartupInputs inputs = StartupInputsOfThisProcess();
    inputs.firstPort = line.port.toStdString();
    if (line.settings)
      inputs.settingsFile = TextToPath(*line.settings);
    StderrReports reports;
    ControllerSession session(inputs, reports);
    QObject::connect(&session, &ControllerSession::FrameSent,
                     [](const SentFrame& frame) { Print(stdout, FrameLogLine(frame) + u'\n'); });
    try {
      session.OpenSettings();
    } catch (const std::exception& error) {
      return Fail(QString::fromUtf8(error.what()), EX_CONFIG);
    }

    std::optional<int> openFailure;
    QObject::connect(
        &session, &ControllerSession::PortOpenFailed, [&](const std::exception& error) {
          const auto* serial = dynamic_cast<const SerialPortError*>(&error);
          const Failure failure = serial ? OpeningFailure(line.port, session.PortDevice(), *serial)
                                         : Failure{QString::fromUtf8(error.what()), EX_UNAVAILABLE};
          Print(stderr, QStringLiteral("orvixd: %1\n").arg(Printable(failure.message)));
          openFailure = failure.exitStatus;
        });
    session.TogglePort();
    if (!session.PortOpen())
      return openFailure.value_or(EX_UNAVAILABLE);

    LircServerOptions options;
    options.socketPath = line.lircSocket ? TextToPath(*line.lircSocket) : DefaultLircSocketPath();
    if (line.listen)
      options.tcpAddress = line.listen->toStdString();
    options.commands.holdBound = std::chrono::seconds(line.holdLimitSeconds);
    LircService service(session, options);
    std::optional<QString> problem;
    QObject::connect(&service, &LircService::Problem, [&](const QString& text) {
      Print(stderr, QStringLiteral("orvixd: %1\n").arg(Printable(text)));
      problem = text;
    });
    service.Start();
    if (problem)
      return EX_UNAVAILABLE;
    QString where = PathToText(options.socketPath);
    if (service.TcpPort() != 0)
      where += QStringLiteral(" and TCP port %1").arg(service.TcpPort());
    Print(stderr, QStringLiteral("orvixd: %1 on %2\n")
                      .arg(Printable(QString::fromStdString(session.PortName())), where));
    if (stop.Received() == 0)
      QCoreApplication::exec();
  } catch (const std::exception& error) {
    return Fail(QString::fromLocal8Bit(error.what()), EX_OSERR);
  }
  // Asked to end by a signal: the server closed its socket and the port was let go.
  return EX_OK;
}
