#include "ChannelNamesDialog.h"
#include "MainWindow.h"
#include "MessageBoxReports.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const StartupInputs inputs = StartupInputsOfThisProcess();
  MessageBoxReports reports(ApplicationTitle(inputs.executablePath));

  MainWindow mainWindow(inputs, reports);
  ChannelNamesDialog channelNamesDialog(mainWindow);
  mainWindow.SetChannelNamesDialog(&channelNamesDialog);
  mainWindow.show();
  return QApplication::exec();
}
