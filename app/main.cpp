#include "app/CommandLine.h"
#include "app/LircServing.h"
#include "app/MainWindow.h"
#include "app/MessageBoxReports.h"
#include "app/QuitOnSignals.h"
#include "app/ToolkitTexts.h"
#include "cmdline/ProgramConsole.h"
#include "cmdline/ProgramStart.h"
#include "core/ControllerSession.h"
#include "settings/ExecutablePath.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <QApplication>
#include <QByteArray>

#include <memory>
#include <vector>

int main(int argc, char* argv[]) {
  // A settings write cut short by a file-size limit is reported like any refused write.
  const QStringList arguments = StartProgram(argc, argv);
  const ProgramConsole console(QStringLiteral("Orvix"), 2);
  const CommandLine line = ParseCommandLine(arguments);
  // Help and version need no window, no display and no port.
  if (const auto answered = console.AnswerWithoutRun(line, [] {
        return HelpText(PathToText(DefaultSettingsPlace(RunningExecutablePath()).file));
      }))
    return *answered;

  // The toolkit takes its own options (-platform, -style ...) from what Orvix left; it keeps
  // pointers into these for the whole run.
  std::vector<QByteArray> passOn{QByteArray(argv[0])};
  for (const QString& argument : line.passOn)
    passOn.push_back(argument.toLocal8Bit());
  std::vector<char*> toolkitArgv;
  for (QByteArray& argument : passOn)
    toolkitArgv.push_back(argument.data());
  toolkitArgv.push_back(nullptr);
  int toolkitArgc = int(passOn.size());

  QApplication application(toolkitArgc, toolkitArgv.data());
  // Without Qt's translations installed the standard buttons stay English; nothing else changes.
  const std::unique_ptr<QTranslator> toolkitTexts = ChineseToolkitTexts();
  if (toolkitTexts)
    QApplication::installTranslator(toolkitTexts.get());
  const QString leftover = LeftoverError(QCoreApplication::arguments().mid(1));
  if (!leftover.isEmpty())
    return console.Refuse(leftover);

  StartupInputs inputs = StartupInputsOfThisProcess();
  inputs.firstPort = line.port;
  MessageBoxReports reports(ApplicationTitle(inputs.executablePath));

  // A TERM, INT or HUP ends the run like closing the window, so an open port is let go; the exit
  // status still tells which signal it was. The start-up steps left after it show no box.
  const QuitOnSignals quitOnSignals([&reports] { reports.Silence(); });

  ControllerSession session(inputs, reports);
  MainWindow mainWindow(session, inputs, reports);
  mainWindow.Start();
  // Clients of the lircd socket share the port while the window holds it.
  const std::unique_ptr<QObject> lircServing = ServeLirc(session, line.lircSocket);
  const int ended = quitOnSignals.Received();  // during the start-up boxes
  if (ended != 0)
    return 128 + ended;
  mainWindow.show();
  const int status = QApplication::exec();
  return quitOnSignals.Received() != 0 ? 128 + quitOnSignals.Received() : status;
}
