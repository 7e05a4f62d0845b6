#pragma once

#include <optional>
#include <string>
#include <vector>

// What orvix-send's command line asks for; texts in UTF-8.
struct SendCommandLine {
  enum class Action { Send, Help, Version, Error, ExportNames, ImportNames };
  Action action = Action::Send;
  // The port to send on (--port); COM1, as Orvix starts, when not given.
  std::string port = "COM1";
  // The settings file to read names from (--settings); none: the one Orvix uses.
  std::optional<std::string> settings;
  // The lircd socket of a program that holds the port (--lirc-socket); none: the default place.
  std::optional<std::string> lircSocket;
  // The key-map CSV file of ExportNames (--export-names) and ImportNames (--import-names).
  std::string namesFile;
  // The action words, in order.
  std::vector<std::string> actions;
  // Why the command line is refused, for Action::Error.
  std::string error;
};

// Returns what arguments (the program's name left out) ask for: an error for an unknown option,
// an option given twice or without its value, or no action at all; else help or version when
// asked; else a names export or import (an error with actions or with both); else a send. Never
// throws but for lack of memory.
SendCommandLine ParseSendCommandLine(const std::vector<std::string>& arguments);

// Returns the text --help prints; defaultSettings is the settings file read without --settings.
// Never throws but for lack of memory.
std::string SendHelpText(const std::string& defaultSettings);
