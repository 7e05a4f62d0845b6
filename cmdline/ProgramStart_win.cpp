#include "cmdline/ProgramStart.h"

#include <windows.h>

#include <shellapi.h>

QStringList StartProgram(int, char*[]) {
  // argv holds the arguments in the ANSI code page, which loses what it cannot show; the wide
  // command line has them as typed.
  QStringList arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return arguments;
  for (int i = 1; i < count; ++i)
    arguments << QString::fromWCharArray(wide[i]);
  LocalFree(wide);
  return arguments;
}
