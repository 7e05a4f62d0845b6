#include "StartInPlace.h"

#include "AtomicReplace.h"
#include "ExecutablePath.h"
#include "SavePlace.h"
#include "SettingsPlace.h"

int StartInPlace() {
  const std::filesystem::path saveDir = SaveFolderFor(RunningExecutablePath());
  CreateDirectoryIfMissing(saveDir);
  return ini::ReplaceAtomically(SettingsFileFor(saveDir), kStartInPlaceSettings) ? 0 : 1;
}

int StartInDefaultPlace() {
  const SettingsPlace place = DefaultSettingsPlace(RunningExecutablePath());
  PrepareSettingsPlace(place);
  return ini::ReplaceAtomically(place.file, kStartInPlaceSettings) ? 0 : 1;
}
