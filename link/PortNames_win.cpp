#include "link/PortNames.h"

#include "link/WideText_win.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr wchar_t kSerialPortsKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr DWORD kValueNameChars = 256;
constexpr DWORD kValueDataBytes = 256;

// Closes the registry key when the listing is done, whichever way it ends.
class KeyGuard {
 public:
  explicit KeyGuard(HKEY key) : key_(key) {}
  ~KeyGuard() { RegCloseKey(key_); }
  KeyGuard(const KeyGuard&) = delete;
  KeyGuard& operator=(const KeyGuard&) = delete;

 private:
  HKEY key_;
};

// A value's data as the port name it holds: its characters less the terminating zero.
std::wstring PortNameOf(const BYTE* data, DWORD size) {
  std::wstring name(size / sizeof(wchar_t), L'\0');
  std::memcpy(name.data(), data, name.size() * sizeof(wchar_t));
  if (!name.empty() && name.back() == L'\0')
    name.pop_back();
  return name;
}

// Case-blind, in the user's locale: COM10 before COM2.
bool ComesBefore(const std::wstring& a, const std::wstring& b) {
  return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                         static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), nullptr,
                         nullptr, 0) == CSTR_LESS_THAN;
}

}  // namespace

std::string ResolvePortName(const std::string& portName) {
  // A separator would let the name reach past the device names ("COM1\..\PhysicalDrive0").
  if (portName.empty() || portName.find_first_of("\\/") != std::string::npos)
    return {};
  return "\\\\.\\" + portName;
}

std::vector<std::string> ListSerialPorts() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialPortsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  const KeyGuard guard(key);

  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[kValueNameChars];
    DWORD valueNameChars = kValueNameChars;
    BYTE data[kValueDataBytes];
    DWORD dataBytes = kValueDataBytes;
    // The first value that cannot be read (the end, or data over 256 bytes) ends the list.
    if (RegEnumValueW(key, index, valueName, &valueNameChars, nullptr, nullptr, data, &dataBytes) !=
        ERROR_SUCCESS) {
      break;
    }
    names.push_back(PortNameOf(data, dataBytes));
  }
  std::stable_sort(names.begin(), names.end(), ComesBefore);

  std::vector<std::string> ports;
  ports.reserve(names.size());
  for (const std::wstring& name : names)
    ports.push_back(WideToUtf8(name));
  return ports;
}
