#pragma once

#include <filesystem>

// Returns the full path of the running executable as the system names it (its own bytes, whatever
// the folder's name is made of), or an empty path when the system cannot tell. Never throws but
// for lack of memory.
std::filesystem::path RunningExecutablePath();
