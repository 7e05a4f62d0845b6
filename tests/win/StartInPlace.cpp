/*
 * Carries out the two start-up paths that the test program runs in a child process when given its
 * options, each returning the exit code the parent checks.
 */
#include "tests/win/StartInPlace.h"

#include "settings/ExecutablePath.h"
#include "settings/SettingsPlace.h"
#include "settings/private/AtomicReplace.h"
#include "settings/private/SavePlace.h"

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
