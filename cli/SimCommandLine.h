#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What orvix-sim's command line asks for.
struct SimCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  // Where to make the link (--link); none: the default place.
  std::optional<QString> link;
  // Serve a raw TCP port of 127.0.0.1 in place of a pseudo-terminal (--tcp; 0: one the system
  // picks); none: a pseudo-terminal.
  std::optional<std::uint16_t> tcp;
  // The settings file to read names from (--settings); none: the one Orvix uses.
  std::optional<QString> settings;
  // One JSON object per line in place of text (--json).
  bool json = false;
  // Why the command line is refused, for Action::Error.
  QString error;
};

// Returns what arguments (the program's name left out) ask for: an error for an unknown option,
// an argument, an option given twice or without its value, a --tcp port outside 0..65535, or
// --tcp with --link; else help or version when asked; else a run. Never throws.
SimCommandLine ParseSimCommandLine(const QStringList& arguments);

// Returns the text --help prints; defaultLink and defaultSettings are the places used without
// --link and --settings. Never throws.
QString SimHelpText(const QString& defaultLink, const QString& defaultSettings);
