#include "settings/SettingsPlace.h"

#include "settings/private/FolderKeepsSettings.h"
#include "settings/private/OwnPlace.h"
#include "settings/private/SavePlace.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? fs::path(value) : fs::path();
}

// The home folder of the effective user in the user database (for a process started without HOME).
fs::path AccountHome() {
  std::vector<char> buffer(4096);
  for (;;) {
    passwd entry{};
    passwd* found = nullptr;
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1U << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    return error == 0 && found != nullptr && found->pw_dir != nullptr ? fs::path(found->pw_dir)
                                                                      : fs::path();
  }
}

// Makes dir and its missing parents, each new one private to the user.
void CreateFoldersIfMissing(const fs::path& dir) {
  std::error_code error;
  if (dir.empty() || fs::is_directory(dir, error))
    return;
  CreateFoldersIfMissing(dir.parent_path());
  ::mkdir(dir.c_str(), 0700);
}

}  // namespace

SettingsPlace DefaultSettingsPlace(const fs::path& executablePath) {
  PlaceFacts facts;
  facts.besideWritable =
      FolderKeepsSettings(ExecutableDirectory(executablePath), ORVIX_PROGRAM_FOLDER);
  if (!facts.besideWritable) {
    facts.configHome = Environment("XDG_CONFIG_HOME");
    facts.home = Environment("HOME");
    facts.accountHome = AccountHome();
  }
  return SettingsPlaceFor(executablePath, facts);
}

void PrepareSettingsPlace(const SettingsPlace& place) {
  if (!place.formerFile.empty()) {
    CreateFoldersIfMissing(place.file.parent_path());
    // Nothing is made through a link, or in a folder, that another user owns.
    if (!ini::PlaceIsOwn(place.file))
      return;
  }
  CreateDirectoryIfMissing(place.saveDir);
}
