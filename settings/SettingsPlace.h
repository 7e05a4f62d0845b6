#pragma once

#include <filesystem>

// Where a run keeps the operator's names.
struct SettingsPlace {
  // SaveIRpatch.ini: where the names are kept and every write goes.
  std::filesystem::path file;
  // The folder Save beside that file.
  std::filesystem::path saveDir;
  // Only when the place is the user's folder: the settings file beside the executable, read while
  // file does not exist and carried over whole by the first write.
  std::filesystem::path formerFile;
};

// What the place depends on, as DefaultSettingsPlace finds it on the system.
struct PlaceFacts {
  bool besideWritable = false;        // the executable's folder may hold the settings
  std::filesystem::path configHome;   // $XDG_CONFIG_HOME (%APPDATA% on Windows), empty when not set
  std::filesystem::path home;         // $HOME, empty when not set
  std::filesystem::path accountHome;  // the home folder the user database gives, or empty
};

// Returns the place for the executable at executablePath: SaveIRpatch.ini and Save beside it when
// facts.besideWritable; otherwise in "Orvix" in the user's configuration folder (configHome, else
// home + "/.config", else accountHome + "/.config", the first that is absolute), with the file
// beside the executable as formerFile; beside it also when there is no such folder, where writes
// are then refused. Never throws but for lack of memory.
SettingsPlace SettingsPlaceFor(const std::filesystem::path& executablePath,
                               const PlaceFacts& facts);

// Returns the place for the executable at executablePath with the facts of this process and
// system (on Windows: beside the executable when its folder takes new files and is not under
// Program Files, else in %APPDATA%). Never throws but for lack of memory.
SettingsPlace DefaultSettingsPlace(const std::filesystem::path& executablePath);

// Makes the folders place needs when missing: the user's folder with its parents (private to the
// user) when the place is there, then Save, unless the user's folder or a link on the way belongs
// to another user (see ini::PlaceIsOwn). Failures are silent: a write there reports them.
// Never throws but for lack of memory.
void PrepareSettingsPlace(const SettingsPlace& place);
