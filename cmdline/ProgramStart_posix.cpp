/*
 * Ignores SIGXFSZ and SIGPIPE, then decodes each argument after argv[0] from the local 8-bit
 * encoding.
 */
#include "cmdline/ProgramStart.h"

#include <signal.h>

QStringList StartProgram(int argc, char* argv[]) {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}
