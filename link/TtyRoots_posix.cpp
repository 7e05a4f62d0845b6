/*
 * Classifies character device numbers as consoles or tty lines on Linux, from fixed tty major
 * numbers, the sysfs tty class and the kernel's tty driver table. ReadFirstLine reads the small
 * sysfs files. IsConsoleDevice checks fixed numbers before reading any file, and IsTerminalDevice
 * lets the first matching table line decide.
 */
#include "link/TtyRoots.h"

#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace {

// Fixed device numbers of the Linux tty layer.
constexpr unsigned kTtyMajor = 4;  // tty0..tty63 are virtual terminals
constexpr unsigned kLastVirtualMinor = 63;
constexpr unsigned kTtyAuxMajor = 5;  // 5:0 /dev/tty, 5:1 /dev/console
constexpr unsigned kConsoleMinor = 1;

// Reads "first" or "first-last" as the tty driver table writes a range of minor numbers.
bool ParseMinorRange(const std::string& text, unsigned& first, unsigned& last) {
  // "64-111" gives first 64 and last 111, and "0" gives 0 for both. "3x" or "64-" fail.
  std::istringstream in(text);
  if (!(in >> first))
    return false;
  last = first;
  char dash = 0;
  if (in >> dash && (dash != '-' || !(in >> last)))
    return false;
  return true;
}

// Reads "major:minor" as the kernel writes it in a tty's sysfs dev file.
bool ParseDeviceNumber(const std::string& text, dev_t& device) {
  // "4:64" gives makedev(4, 64). "4 64" fails, because the digit read where the colon belongs is
  // not ':'.
  unsigned major = 0;
  unsigned minor = 0;
  char colon = 0;
  std::istringstream in(text);
  if (!(in >> major >> colon >> minor) || colon != ':')
    return false;
  device = makedev(major, minor);
  return true;
}

}  // namespace

std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line))
    return {};
  // A line of only spaces, tabs or CR gives an empty result.
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  const auto last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

std::vector<std::string> ActiveConsoleNames(const TtyRoots& roots) {
  std::istringstream in(ReadFirstLine(roots.sysClassTty + "/console/active"));
  std::vector<std::string> names;
  // Names are split on whitespace, so "tty0 ttyS0" gives two names.
  for (std::string name; in >> name;)
    names.push_back(name);
  return names;
}

bool IsConsoleDevice(dev_t device, const TtyRoots& roots) {
  const unsigned major = ::major(device);
  const unsigned minor = ::minor(device);
  if (major == kTtyMajor && minor <= kLastVirtualMinor)
    return true;
  if (major == kTtyAuxMajor && minor <= kConsoleMinor)
    return true;
  // Each active console's dev file gives its number, so a serial console such as ttyS0 matches by
  // device number. An unreadable entry is passed over.
  for (const std::string& name : ActiveConsoleNames(roots)) {
    dev_t console = 0;
    if (ParseDeviceNumber(ReadFirstLine(roots.sysClassTty + "/" + name + "/dev"), console) &&
        console == device) {
      return true;
    }
  }
  return false;
}

bool IsTerminalDevice(dev_t device, const TtyRoots& roots) {
  std::ifstream table(roots.ttyDrivers);
  // With no table, no device is refused on this ground.
  if (!table)
    return true;
  // Lines: driver name, device name, major, minor range, type ("serial", "pty:slave", "system").
  for (std::string line; std::getline(table, line);) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;)
      fields.push_back(field);
    if (fields.size() < 4)
      continue;
    // Fields are counted from the end, so the major, range and type are found however many words
    // come before them.
    const std::string& type = fields[fields.size() - 1];
    unsigned major = 0;
    unsigned first = 0;
    unsigned last = 0;
    if (!(std::istringstream(fields[fields.size() - 3]) >> major) || major != ::major(device) ||
        !ParseMinorRange(fields[fields.size() - 2], first, last) || ::minor(device) < first ||
        ::minor(device) > last) {
      continue;
    }
    // The first line whose major and minor range cover the device decides. Types starting with
    // "system", and "pty:master", are not terminal lines.
    return type.rfind("system", 0) != 0 && type != "pty:master";
  }
  // A device that no driver line covers is not a terminal.
  return false;
}
