#include "Irpad.h"
#include "MessageBoxReports.h"
#include "Uint_Orvix.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const StartupInputs inputs = StartupInputsOfThisProcess();
  MessageBoxReports reports(ApplicationTitle(inputs.executablePath));

  TForm1 Form1(inputs, reports);
  TForm2 Form2(Form1);
  Form1.SetChannelNamesDialog(&Form2);
  Form1.show();
  return QApplication::exec();
}
