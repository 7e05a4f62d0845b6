#include "settings/ExecutablePath.h"

#include <windows.h>

#include <string>

std::filesystem::path RunningExecutablePath() {
  // The wide call: a folder named in Chinese comes back whole whatever the system's code page.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (length == 0)
      return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    // Cut short to the buffer: try a larger one (paths end at 32767 characters).
    buffer.resize(buffer.size() * 2);
  }
}
