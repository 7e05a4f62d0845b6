#include "cli/SendNamesModule.h"

#include "cmdline/Utf8Text.h"
#include "settings/ExecutablePath.h"

#include <dlfcn.h>

#include <stdexcept>

std::unique_ptr<SendNames> LoadSendNames(const std::filesystem::path& settingsFile,
                                         const std::filesystem::path& formerFile) {
  // The same relative place in the build tree as installed (ORVIX_SEND_NAMES_MODULE).
  const std::filesystem::path module =
      (RunningExecutablePath().parent_path() / ORVIX_SEND_NAMES_MODULE).lexically_normal();
  // Never closed: Qt stays loaded until the process ends.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    throw std::runtime_error("cannot load the names module: " + ValidUtf8(dlerror()));
  const auto entry = reinterpret_cast<SendNamesEntry>(dlsym(handle, kSendNamesEntry));
  if (entry == nullptr)
    throw std::runtime_error("cannot load the names module: " + ValidUtf8(dlerror()));
  return std::unique_ptr<SendNames>(entry(settingsFile, formerFile));
}
