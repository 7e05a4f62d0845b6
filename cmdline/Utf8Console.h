#pragma once

#include "cmdline/ExitStatus.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

// What a program says on its standard streams, its messages led by its name; texts in UTF-8.
class Utf8Console {
 public:
  // name leads every message; usageStatus is what Refuse returns. Never throws.
  Utf8Console(std::string name, int usageStatus) : name_(std::move(name)), usage_(usageStatus) {}

  // Writes text (UTF-8) to stream in the system's encoding and flushes. Never throws.
  static void Print(std::FILE* stream, const std::string& text);
  // Prints "NAME: text" on standard error, control characters shown as "?". Never throws but for
  // lack of memory.
  void Tell(const std::string& text) const;
  // Tells text and returns status, for a failure that ends the program. Never throws but for lack
  // of memory.
  int Fail(const std::string& text, int status) const {
    Tell(text);
    return status;
  }
  // Prints why the command line was refused and where help is; returns the usage status. Never
  // throws but for lack of memory.
  int Refuse(const std::string& why) const;
  // Returns "NAME VERSION" and a line end. Never throws but for lack of memory.
  std::string VersionLine() const;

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
  std::string name_;
  int usage_;
};
