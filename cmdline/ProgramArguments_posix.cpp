/*
 * Ignores SIGXFSZ and SIGPIPE so such writes fail with errors, then returns the arguments after
 * argv[0] made into valid UTF-8.
 */
#include "cmdline/ProgramArguments.h"

#include "cmdline/Utf8Text.h"

#include <signal.h>

std::vector<std::string> StartProgramUtf8(int argc, char* argv[]) {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(ValidUtf8(argv[i]));
  return arguments;
}
