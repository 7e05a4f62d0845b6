#include "settings/private/FolderKeepsSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

bool FolderKeepsSettings(const std::filesystem::path& folder,
                         const std::filesystem::path& programFolder) {
  // access() answers EROFS on a read-only mount, also for root, whom permissions never stop.
  if (folder.empty() || ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return false;
  // Root may write in /usr/bin, but an installed program's names belong in the user's folder.
  std::error_code error;
  return !std::filesystem::equivalent(folder, programFolder, error);
}
