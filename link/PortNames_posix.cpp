/*
 * Maps operator port names to device paths and lists the machine's serial ports, with directories
 * taken from TtyRoots. Resolving tries the name as given, then reads COMn case-blind as a /dev
 * entry or ttyS(n-1). Listing gathers sysfs ttys with hardware (ttySn renamed COM(n+1)) and /dev
 * entries spelled exactly COMn. Each is kept only when its resolved path is a non-console
 * terminal; the set drops duplicates and gives byte order.
 */
#include "link/PortNames.h"

#include "link/private/PortNamesAt.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <set>

namespace {

constexpr char kComPrefix[] = "COM";
constexpr char kUartPrefix[] = "ttyS";
constexpr std::size_t kMaxNumberDigits = 6;

// The n of "COMn"/"ttySn" (prefix compared as given or case-blind), digits only, no leading zero.
std::optional<unsigned> NumberAfter(const std::string& name, const std::string& prefix,
                                    bool anyCase) {
  // The name needs one to six digits after the prefix: "COM12" gives 12, while "COM" and
  // "COM1234567" give none; six digits keep stoul within unsigned.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + kMaxNumberDigits)
    return {};
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const auto p = static_cast<unsigned char>(prefix[i]);
    if (anyCase ? std::toupper(c) != std::toupper(p) : c != p)
      return {};
  }
  const std::string digits = name.substr(prefix.size());
  // A lone "0" passes, so "COM0" gives 0 and callers refuse it themselves; "COM012" is refused.
  if (digits.front() == '0' && digits.size() > 1)
    return {};
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return {};
  }
  return static_cast<unsigned>(std::stoul(digits));
}

bool HasEntry(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Whether a resolved path leads, behind any links, to a terminal line that is not a console.
bool IsUsableDevice(const std::string& path, const TtyRoots& roots) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
    return false;
  return IsTerminalDevice(info.st_rdev, roots) && !IsConsoleDevice(info.st_rdev, roots);
}

// The entry of devRoot that spells the COMn name portName in another letter case; when several
// do, the first in byte order ("COM1" before "com1").
std::optional<std::string> ComEntryInAnyCase(const std::string& portName,
                                             const std::string& devRoot) {
  const auto sameInAnyCase = [&](const std::string& entry) {
    return entry.size() == portName.size() &&
           std::equal(entry.begin(), entry.end(), portName.begin(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) ==
                    std::toupper(static_cast<unsigned char>(b));
           });
  };
  std::optional<std::string> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(devRoot, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    if (sameInAnyCase(entry) && (!found || entry < *found))
      found = entry;
  }
  return found;
}

// A name that could reach outside /dev, or names nothing.
bool IsRefusedName(const std::string& portName) {
  // Refuses ".." anywhere, not only as a path part ("a..b" too), and any '/' in a relative name;
  // absolute paths pass.
  return portName.empty() || portName.find("..") != std::string::npos ||
         (portName.front() != '/' && portName.find('/') != std::string::npos);
}

// A sysfs tty with a port behind it: a device link, and for serial-core ports a UART type.
bool HasHardware(const std::filesystem::path& tty) {
  std::error_code error;
  if (!std::filesystem::exists(tty / "device", error))
    return false;
  const std::filesystem::path type = tty / "type";
  // A tty without a type file counts as hardware once it has a device link; one whose type reads
  // "0" does not.
  return !std::filesystem::exists(type, error) || ReadFirstLine(type.string()) != "0";
}

}  // namespace

std::string ResolvePortNameAt(const std::string& portName, const std::string& devRoot) {
  if (IsRefusedName(portName))
    return {};
  if (portName.front() == '/')
    return portName;
  const std::string entry = devRoot + "/" + portName;
  if (HasEntry(entry))
    return entry;
  // With no entry by that name, "com3" becomes a /dev entry spelling it in another case such as
  // "COM3", otherwise /dev/ttyS2; "COM0" falls through to /dev/COM0.
  if (const auto n = NumberAfter(portName, kComPrefix, true); n && *n >= 1) {
    if (const auto spelt = ComEntryInAnyCase(portName, devRoot))
      return devRoot + "/" + *spelt;
    return devRoot + "/" + kUartPrefix + std::to_string(*n - 1);
  }
  // Any other name resolves to its /dev path even when nothing is there, so an empty result only
  // ever means a refused name.
  return entry;
}

std::vector<std::string> ListSerialPortsAt(const TtyRoots& roots) {
  const std::vector<std::string> consoles = ActiveConsoleNames(roots);
  std::set<std::string> names;
  std::error_code error;

  for (std::filesystem::directory_iterator it(roots.sysClassTty, error), end; !error && it != end;
       it.increment(error)) {
    const std::string tty = it->path().filename().string();
    if (std::find(consoles.begin(), consoles.end(), tty) != consoles.end())
      continue;
    if (!HasHardware(it->path()))
      continue;
    const auto n = NumberAfter(tty, kUartPrefix, false);
    // ttyS0 is listed as COM1 and kept only if resolving "COM1" reaches a usable device, which may
    // be a /dev entry named COM1 rather than ttyS0.
    const std::string name = n ? kComPrefix + std::to_string(*n + 1) : tty;
    if (IsUsableDevice(ResolvePortNameAt(name, roots.dev), roots))
      names.insert(name);
  }

  // The /dev scan starts without the sysfs scan's error, so an unreadable sysfs still leaves /dev
  // listed.
  error.clear();
  for (std::filesystem::directory_iterator it(roots.dev, error), end; !error && it != end;
       it.increment(error)) {
    const std::string entry = it->path().filename().string();
    const auto n = NumberAfter(entry, kComPrefix, false);
    // Only exact upper-case COMn entries with n >= 1 are taken here, as NumberAfter is called
    // case-sensitive.
    if (n && *n >= 1 && IsUsableDevice(ResolvePortNameAt(entry, roots.dev), roots)) {
      names.insert(entry);
    }
  }

  return {names.begin(), names.end()};
}

std::string ResolvePortName(const std::string& portName) {
  return ResolvePortNameAt(portName, TtyRoots{}.dev);
}

std::vector<std::string> ListSerialPorts() {
  return ListSerialPortsAt(TtyRoots{});
}
