#pragma once

#include <filesystem>

namespace ini {

// Returns whether a write to file may go to the user's own place: file's folder and file (when
// present), and each symbolic link on the way to either, belong to this process's effective user
// or to root, so that nothing another user planted there leads a write elsewhere. Always true on
// Windows, where the settings stay beside the program. Never throws but for lack of memory.
bool PlaceIsOwn(const std::filesystem::path& file);

}  // namespace ini
