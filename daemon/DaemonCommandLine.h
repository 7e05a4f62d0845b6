#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What orvixd's command line asks for.
struct DaemonCommandLine {
  enum class Action { Serve, Help, Version, Error };
  Action action = Action::Serve;
  // The port to hold (--port); COM1, as Orvix starts, when not given.
  QString port = QStringLiteral("COM1");
  // The settings file to take names from (--settings); none: the one Orvix uses.
  std::optional<QString> settings;
  // The lircd socket (--lirc-socket); none: the default place.
  std::optional<QString> lircSocket;
  // The TCP address (--listen): "PORT" (loopback), "ADDR:PORT" or "[IPV6]:PORT"; none: no TCP.
  std::optional<QString> listen;
  // How long a held key repeats at most without SEND_STOP (--hold-limit), in seconds.
  int holdLimitSeconds = 30;
  // Why the command line is refused, for Action::Error.
  QString error;
};

// Returns what arguments (the program's name left out) ask for: an error for an unknown option,
// an option given twice or without its value, a hold limit that is not 1..3600, or any other
// argument; else help or version when asked; else a run. Never throws.
DaemonCommandLine ParseDaemonCommandLine(const QStringList& arguments);

// Returns the text --help prints; defaultSettings and defaultSocket are the places used without
// options. Never throws.
QString DaemonHelpText(const QString& defaultSettings, const QString& defaultSocket);
