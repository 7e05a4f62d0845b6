#include "settings/private/SavePlace.h"

#include <windows.h>

void CreateDirectoryIfMissing(const std::filesystem::path& dir) {
  // The wide call, so a folder named in Chinese works whatever the system's code page. A folder
  // already there, a plain file of that name or a refused creation all leave things as they are,
  // silently.
  CreateDirectoryW(dir.c_str(), nullptr);
}
