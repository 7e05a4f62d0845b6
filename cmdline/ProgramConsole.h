#pragma once

#include "cmdline/Utf8Console.h"

#include <QString>

#include <cstdio>
#include <optional>

// What a program says on its standard streams, its messages led by its name: Utf8Console for
// programs that keep their texts in QString.
class ProgramConsole {
 public:
  // name leads every message; usageStatus is what Refuse returns. Never throws but for lack of
  // memory.
  ProgramConsole(const QString& name, int usageStatus)
      : console_(name.toStdString(), usageStatus) {}

  // Writes text to stream in the system's encoding and flushes. Never throws.
  static void Print(std::FILE* stream, const QString& text);
  // Prints "NAME: text" on standard error, control characters shown as "?". Never throws but for
  // lack of memory.
  void Tell(const QString& text) const;
  // Tells text and returns status, for a failure that ends the program. Never throws but for lack
  // of memory.
  int Fail(const QString& text, int status) const {
    Tell(text);
    return status;
  }
  // Prints why the command line was refused and where help is; returns the usage status. Never
  // throws but for lack of memory.
  int Refuse(const QString& why) const;
  // Returns "NAME VERSION" and a line end. Never throws but for lack of memory.
  QString VersionLine() const { return QString::fromStdString(console_.VersionLine()); }

  // Answers a command line (a parse result with action Help, Version or Error, and error) that
  // asks for no run: prints helpText() or the version, or refuses. Returns the exit status, or
  // none when the line asks for a run. Never throws but for lack of memory.
  template <typename CommandLine, typename HelpText>
  std::optional<int> AnswerWithoutRun(const CommandLine& line, HelpText helpText) const {
    switch (line.action) {
      case CommandLine::Action::Help:
        Print(stdout, helpText());
        return kExitOk;
      case CommandLine::Action::Version:
        Print(stdout, VersionLine());
        return kExitOk;
      case CommandLine::Action::Error:
        return Refuse(line.error);
      default:
        return std::nullopt;
    }
  }

 private:
  Utf8Console console_;
};
