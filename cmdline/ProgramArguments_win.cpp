#include "cmdline/ProgramArguments.h"

#include "link/WideText_win.h"

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> StartProgramUtf8(int, char*[]) {
  // argv holds the arguments in the ANSI code page, which loses what it cannot show; the wide
  // command line has them as typed.
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr)
    return arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(WideToUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}
