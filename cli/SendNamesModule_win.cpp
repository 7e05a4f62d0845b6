#include "cli/SendNamesModule.h"

#include "cmdline/Utf8Text.h"
#include "settings/ExecutablePath.h"

#include <windows.h>

#include <stdexcept>
#include <string>

std::unique_ptr<SendNames> LoadSendNames(const std::filesystem::path& settingsFile,
                                         const std::filesystem::path& formerFile) {
  // Beside the executable, as installed (ORVIX_SEND_NAMES_MODULE); the folder of the module is
  // searched for the libraries it needs (Qt's), and not the current one.
  const std::filesystem::path module =
      (RunningExecutablePath().parent_path() / ORVIX_SEND_NAMES_MODULE).lexically_normal();
  // Never freed: Qt stays loaded until the process ends.
  const HMODULE handle = LoadLibraryExW(
      module.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (handle == nullptr) {
    throw std::runtime_error("cannot load the names module " + PathToUtf8(module) +
                             " (Error: " + std::to_string(GetLastError()) + ")");
  }
  // Through void (*)(), the type that any function pointer may be cast from and to.
  const auto entry = reinterpret_cast<SendNamesEntry>(
      reinterpret_cast<void (*)()>(GetProcAddress(handle, kSendNamesEntry)));
  if (entry == nullptr) {
    throw std::runtime_error("cannot load the names module " + PathToUtf8(module) +
                             " (Error: " + std::to_string(GetLastError()) + ")");
  }
  return std::unique_ptr<SendNames>(entry(settingsFile, formerFile));
}
