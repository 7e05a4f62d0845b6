#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What orvix-send's command line asks for.
struct SendCommandLine {
  enum class Action { Send, Help, Version, Error, ExportNames, ImportNames };
  Action action = Action::Send;
  // The port to send on (--port); COM1, as Orvix starts, when not given.
  QString port = QStringLiteral("COM1");
  // The settings file to read names from (--settings); none: the one Orvix uses.
  std::optional<QString> settings;
  // The lircd socket of a program that holds the port (--lirc-socket); none: the default place.
  std::optional<QString> lircSocket;
  // The key-map CSV file of ExportNames (--export-names) and ImportNames (--import-names).
  QString namesFile;
  // The action words, in order.
  QStringList actions;
  // Why the command line is refused, for Action::Error.
  QString error;
};

// Returns what arguments (the program's name left out) ask for: an error for an unknown option,
// an option given twice or without its value, or no action at all; else help or version when
// asked; else a names export or import (an error with actions or with both); else a send. Never
// throws.
SendCommandLine ParseSendCommandLine(const QStringList& arguments);

// Returns the text --help prints; defaultSettings is the settings file read without --settings.
// Never throws.
QString SendHelpText(const QString& defaultSettings);
