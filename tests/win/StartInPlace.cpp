#include "StartInPlace.h"

#include "AtomicReplace.h"
#include "ExecutablePath.h"
#include "SavePlace.h"

int StartInPlace() {
  const std::filesystem::path saveDir = SaveFolderFor(RunningExecutablePath());
  CreateDirectoryIfMissing(saveDir);
  return ini::ReplaceAtomically(SettingsFileFor(saveDir), kStartInPlaceSettings) ? 0 : 1;
}
