// Runs start-up as the program entry does, from wherever this executable was copied, stores one
// value, and prints the title, the settings file and SaveDir, one per line. Serial ports are
// never touched: the resolver names a missing device.
#include "RecordingReports.h"
#include "StartupInputs.h"
#include "TIniFile.h"
#include "Uint_Orvix.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  StartupInputs inputs = StartupInputsOfThisProcess();
  inputs.resolvePort = [](const std::string&) { return std::string("/nonexistent/orvix-probe"); };
  inputs.listPorts = [] { return std::vector<std::string>(); };
  RecordingReports reports;
  TForm1 form(inputs, reports);
  try {
    form.IniFile->WriteString("s", "k", "v");
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  std::cout << ApplicationTitle(inputs.executablePath).toStdString() << '\n'
            << form.IniFile->FileName().native() << '\n'
            << form.SaveDir.native() << '\n';
  return 0;
}
