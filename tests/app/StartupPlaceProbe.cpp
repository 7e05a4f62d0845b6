// Runs start-up as the program entry does, from wherever this executable was copied, stores one
// value, and prints the title, the settings file and the folder Save, one per line. Serial ports
// are never touched: the resolver names a missing device.
#include "app/MainWindow.h"
#include "core/ControllerSession.h"
#include "core/StartupInputs.h"
#include "settings/IniFile.h"
#include "tests/support/RecordingReports.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  StartupInputs inputs = StartupInputsOfThisProcess();
  inputs.resolvePort = [](const std::string&) { return std::string("/nonexistent/orvix-probe"); };
  inputs.listPorts = [] { return std::vector<std::string>(); };
  RecordingReports reports;
  ControllerSession session(inputs, reports);
  MainWindow window(session, inputs, reports);
  window.Start();
  try {
    session.Settings()->WriteString("s", "k", "v");
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  std::cout << ApplicationTitle(inputs.executablePath).toStdString() << '\n'
            << session.Settings()->FileName().native() << '\n'
            << session.SaveDir().native() << '\n';
  return 0;
}
