#pragma once

#include <filesystem>
#include <string_view>

namespace ini {

// Puts content in the file at path in one step, so that a reader, a crash or a kill finds the old
// file or the new one and never a mix. On POSIX a symbolic link at path stays a link: the file it
// leads to is replaced (or created when missing); the new file keeps the old one's mode, owner and
// group, and a new file gets the default mode. On Windows the new file takes the old one's
// attributes and security. Returns false, with the old file left byte for byte and nothing left
// behind, when the target is not a regular file, has no write permission for anyone (read-only on
// Windows) or none for this process, is locked by another program, when the folder takes no new
// file, when a byte cannot be stored, or when the owner or the mode cannot be kept. Never throws
// but for lack of memory.
bool ReplaceAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace ini
