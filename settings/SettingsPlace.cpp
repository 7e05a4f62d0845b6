/*
 * Chooses the settings folder and file from facts handed in, touching no file.
 */
#include "settings/SettingsPlace.h"

#include "settings/private/SavePlace.h"

namespace fs = std::filesystem;

SettingsPlace SettingsPlaceFor(const fs::path& executablePath, const PlaceFacts& facts) {
  SettingsPlace beside;
  beside.saveDir = SaveFolderFor(executablePath);
  beside.file = SettingsFileFor(beside.saveDir);
  if (facts.besideWritable)
    return beside;

  // Relative values are ignored, as the XDG base directory rules ask.
  fs::path configHome;
  if (facts.configHome.is_absolute())
    configHome = facts.configHome;
  else if (facts.home.is_absolute())
    configHome = facts.home / ".config";
  else if (facts.accountHome.is_absolute())
    configHome = facts.accountHome / ".config";
  else
    return beside;

  SettingsPlace own;
  // With only home "/home/a" set, saveDir is "/home/a/.config/Orvix/Save" and file is
  // "/home/a/.config/Orvix/SaveIRpatch.ini".
  own.saveDir = configHome / "Orvix" / "Save";
  own.file = SettingsFileFor(own.saveDir);
  // Only this branch sets formerFile, so a non-empty one marks the user's folder.
  own.formerFile = beside.file;
  return own;
}
