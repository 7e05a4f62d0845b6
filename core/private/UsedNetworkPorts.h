#pragma once

#include <string>
#include <vector>

class IniFile;

// The network ports that opened in this program, most recent first, kept in the settings file's
// section "网络串口" under "1".."kCapacity". The list read at start is kept for the run, so that a
// write the file refuses loses no name: the next write that succeeds stores them all.
class UsedNetworkPorts {
 public:
  // The most names kept; the oldest beyond it are dropped.
  static constexpr int kCapacity = 8;

  // Reads the names stored in file (which must outlive this), skipping empty and ill-formed
  // entries and repeats (letter case not counting). Never throws but for lack of memory.
  explicit UsedNetworkPorts(IniFile& file);

  // Returns the names, most recent first.
  const std::vector<std::string>& Names() const noexcept { return names_; }

  // Puts name first (moving it when listed) and stores the whole list in one write of the file.
  // Throws IniFileError when the file refuses it; the name is first in Names() all the same.
  void Remember(const std::string& name);

 private:
  IniFile& file_;
  std::vector<std::string> names_;
};
