#pragma once

#include <filesystem>

// Returns whether the settings may be kept in folder: this process may make files in it (write
// and search permission for its effective ids; a read-only mount refuses root too) and it is not
// programFolder, the folder the programs are installed in, which belongs to the package manager.
// Never throws but for lack of memory.
bool FolderKeepsSettings(const std::filesystem::path& folder,
                         const std::filesystem::path& programFolder);
