#pragma once

#include "settings/IniFile.h"

#include <QString>

#include <filesystem>
#include <vector>

// The channel and key names in a settings file, as text. Every call reads the file as it is then,
// so names the operator changes meanwhile count.
class StoredNames {
 public:
  // Channel numbers run 1..8 and key numbers 1..100, as the operator sees them.
  static constexpr int kChannels = 8;
  static constexpr int kKeys = 100;

  // Names in the settings file at settingsFile; touches no file. Never throws.
  explicit StoredNames(std::filesystem::path settingsFile) : file_(std::move(settingsFile)) {}
  // Names in file (which may stand for a former file); touches no file. Never throws.
  explicit StoredNames(IniFile file) : file_(std::move(file)) {}

  // Returns the settings file's path.
  const std::filesystem::path& File() const noexcept { return file_.FileName(); }
  // Returns the name of channel c (1..8); empty when none is stored. Never throws.
  QString ChannelName(int c) const;
  // Returns the name of key n (1..100) on channel c (1..8); empty when none. Never throws.
  QString KeyName(int c, int n) const;
  // Returns the names of the channels 1..8 from one reading, channel c's at c - 1. Never throws.
  std::vector<QString> ChannelNames() const;
  // Returns the names of keys 1..100 on channel c from one reading, key n's at n - 1. Never throws.
  std::vector<QString> KeyNames(int c) const;

 private:
  IniFile file_;
};
