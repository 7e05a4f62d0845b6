#pragma once

#include <QByteArrayView>

#include <filesystem>

namespace ini {

// Puts content in the file at path in one step, so that a reader, a crash or a kill finds the old
// file or the new one and never a mix. A symbolic link at path stays a link: the file it leads to
// is replaced (or created when missing). The new file keeps the old one's mode, owner and group; a
// new file gets the default mode. Returns false, with the old file left byte for byte and nothing
// left behind, when the target is not a regular file, has no write permission for anyone or none
// for this process, when the folder takes no new file, when a byte cannot be stored, or when the
// owner or the mode cannot be kept. Never throws but for lack of memory.
bool ReplaceAtomically(const std::filesystem::path& path, QByteArrayView content);

}  // namespace ini
