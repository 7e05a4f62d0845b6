/*
 * Wraps StartProgramUtf8, turning each UTF-8 argument into a QString for Qt programs.
 */
#include "cmdline/ProgramStart.h"

#include "cmdline/ProgramArguments.h"

QStringList StartProgram(int argc, char* argv[]) {
  QStringList arguments;
  for (const std::string& argument : StartProgramUtf8(argc, argv))
    arguments << QString::fromStdString(argument);
  return arguments;
}
