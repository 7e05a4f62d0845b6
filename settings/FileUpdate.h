#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "settings/IniFileBytes.h"

namespace ini {

// New content planned from one reading of the file: the content, and the stamp of the file read
// (nothing when it was missing, or changed while being read).
struct PlannedContent {
  std::string content;
  std::optional<FileStamp> readStamp;
};

enum class UpdateResult { Unchanged, Replaced, Refused };

// Read-modify-replace of the settings file, safe against other writers: holds the WriterLock for
// file throughout, calls plan (which reads the file and returns its new content, or nothing when
// nothing changes: Unchanged), and replaces the file atomically when its stamp right before the
// replacement is still the one read. When another writer changed the file meanwhile, plans again
// on the fresh file, for a few seconds at most: then Refused. Refused also when another writer
// holds the lock all that while (see WriterLock), when the replacement is refused, or when ownOnly
// and the place is not the user's own (see PlaceIsOwn).
// Throws what plan throws, having replaced nothing.
UpdateResult UpdateFile(const std::filesystem::path& file, bool ownOnly,
                        const std::function<std::optional<PlannedContent>()>& plan);

}  // namespace ini
