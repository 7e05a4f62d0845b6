#pragma once

#include <filesystem>

// Returns the directory part of executablePath up to and including its last separator ("/"; on
// Windows also "\" and a drive colon), found in the path's own characters. Never throws but for
// lack of memory.
std::filesystem::path ExecutableDirectory(const std::filesystem::path& executablePath);

// Returns the directory "Save" beside the executable: ExecutableDirectory + "Save", no separator.
std::filesystem::path SaveFolderFor(const std::filesystem::path& executablePath);

// Returns the settings file's path for saveDir: saveDir + "IRpatch.ini" (so "SaveIRpatch.ini"
// beside the executable).
std::filesystem::path SettingsFileFor(const std::filesystem::path& saveDir);

// Creates the directory dir when no directory of that name exists; a failure (a plain file of that
// name, a read-only parent) is silent. Never throws but for lack of memory.
void CreateDirectoryIfMissing(const std::filesystem::path& dir);
