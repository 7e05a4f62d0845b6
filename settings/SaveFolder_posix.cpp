#include "settings/private/SavePlace.h"

#include <system_error>

void CreateDirectoryIfMissing(const std::filesystem::path& dir) {
  std::error_code error;
  if (std::filesystem::is_directory(dir, error))
    return;
  // A plain file of that name or a refused mkdir leaves things as they are, silently.
  std::filesystem::create_directory(dir, error);
}
