#pragma once

#include <string>

// A number that a stored name stands for, or why none does.
struct NamedNumber {
  int number = 0;       // 1 and up; 0 when refused
  std::string refusal;  // why, in UTF-8, when refused
};

// A names export or import as orvix-send tells of it: its exit status and what it prints.
struct NamesTransferText {
  int status = 0;      // kExitOk, or the exit status of the failure (ExitStatus.h)
  std::string output;  // for standard output, UTF-8
  std::string error;   // for standard error, UTF-8; empty on success
};

// The channel and key names of one settings file, as orvix-send uses them. It needs Qt (the GBK
// file), so orvix-send loads it only for a run that names something (SendNamesModule.h); texts
// cross in UTF-8 and nothing is thrown across.
class SendNames {
 public:
  virtual ~SendNames() = default;

  // Returns the channel (1..8) stored under name, or the refusal: no such name (with the close
  // ones, or the settings file that stores none) or more than one. Never throws but for lack of
  // memory.
  virtual NamedNumber ChannelNamed(const std::string& name) const = 0;
  // Returns the key (1..100) stored under name on channel (1..8), refused as ChannelNamed; with
  // channel 0 (no channel action before it) refused, with the channels that have such a key.
  // Never throws but for lack of memory.
  virtual NamedNumber KeyNamed(int channel, const std::string& name) const = 0;
  // Writes every name as UTF-8 CSV to csvFile (ExportNamesTo). Never throws but for lack of
  // memory.
  virtual NamesTransferText ExportNames(const std::string& csvFile) const = 0;
  // Stores the names the CSV file csvFile gives (ImportNamesFrom). Never throws but for lack of
  // memory.
  virtual NamesTransferText ImportNames(const std::string& csvFile) = 0;
};
