#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// What Orvix's command line asks for.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  // The port to start with (--port); none: the port's own first name, COM1.
  std::optional<std::string> port;
  // Where to serve the lircd socket (--lirc-socket); none: the default place.
  std::optional<QString> lircSocket;
  // The arguments that are not Orvix's own, in order: the toolkit takes its options from them.
  QStringList passOn;
  // Why the command line is refused, for Action::Error.
  QString error;
};

// Returns what arguments (the program's name left out) ask for: an error for --port without a
// usable name or given twice, --lirc-socket without a path or given twice, else help or version
// when asked, else a run. Never throws.
CommandLine ParseCommandLine(const QStringList& arguments);

// Returns the refusal of the arguments that neither Orvix nor the toolkit took ("unknown option
// '--x'"); empty when there are none. Never throws.
QString LeftoverError(const QStringList& leftover);

// Returns the text --help prints; settingsFile is where names are kept. Never throws.
QString HelpText(const QString& settingsFile);
