#pragma once

#include <QString>

// Returns the directory part of executablePath up to and including its last separator ("/"; on
// Windows also "\" and a drive colon), found character by character. Never throws.
QString ExecutableDirectory(const QString& executablePath);

// Returns the directory "Save" beside the executable: ExecutableDirectory + "Save", no separator.
QString SaveDirFor(const QString& executablePath);

// Returns the settings file's path for saveDir: saveDir + "IRpatch.ini" (so "SaveIRpatch.ini"
// beside the executable).
QString SettingsFileFor(const QString& saveDir);

// Creates the directory dir when no directory of that name exists; a failure (a plain file of that
// name, a read-only parent) is silent. Never throws.
void CreateDirectoryIfMissing(const QString& dir);
