#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace ini {

// How a replacement ended.
enum class ReplaceResult { Replaced, Refused, Changed };

// What a replacement must hold to before it may take place.
struct ReplaceRules {
  // The file lies in the user's own place: the folder, the file and each symbolic link on the way
  // must belong to this process's user or to root (see PlaceIsOwn).
  bool ownOnly = false;
  // Asked right before the new file takes the old one's place: false stops the replacement, which
  // then reports Changed. Empty: always go on.
  std::function<bool()> unchanged;
};

// Puts content in the file at path in one step, so that a reader, a crash or a kill finds the old
// file or the new one and never a mix. On POSIX a symbolic link at path stays a link: the file it
// leads to is replaced (or created when missing); the new file keeps the old one's mode, owner and
// group, and a new file gets the default mode. On Windows the new file takes the old one's
// attributes and security. Temporary files of earlier replacements beside the target that no
// other process holds (left by a killed writer) are removed first. Returns Refused, with the old
// file left byte for byte and nothing left behind, when the target is not a regular file, has no
// write permission for anyone (read-only on Windows) or none for this process, is locked by
// another program, when the folder takes no new file, when a byte cannot be stored, when the owner
// or the mode cannot be kept, or when rules.ownOnly is not met; Changed, leaving all as it was,
// when rules.unchanged answers false. Never throws but for lack of memory (or what
// rules.unchanged throws).
ReplaceResult ReplaceIfUnchanged(const std::filesystem::path& path, std::string_view content,
                                 const ReplaceRules& rules);

// Returns true when ReplaceIfUnchanged without rules replaced the file, false when it refused.
inline bool ReplaceAtomically(const std::filesystem::path& path, std::string_view content) {
  return ReplaceIfUnchanged(path, content, {}) == ReplaceResult::Replaced;
}

}  // namespace ini
