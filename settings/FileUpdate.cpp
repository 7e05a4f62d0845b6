#include "FileUpdate.h"

#include "AtomicReplace.h"
#include "OwnPlace.h"
#include "WriterLock.h"

namespace ini {
namespace {

// Writers of ours wait for each other; only one that ignores the lock can change the file again
// and again between a reading and the replacement.
constexpr int kAttempts = 50;

}  // namespace

UpdateResult UpdateFile(const std::filesystem::path& file, bool ownOnly,
                        const std::function<std::optional<PlannedContent>()>& plan) {
  // Checked before the lock file is made, which lies in the same folder.
  if (ownOnly && !PlaceIsOwn(file))
    return UpdateResult::Refused;
  const WriterLock lock(file);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::optional<PlannedContent> planned = plan();
    if (!planned)
      return UpdateResult::Unchanged;
    ReplaceRules rules;
    rules.ownOnly = ownOnly;
    rules.unchanged = [&] { return StampOf(file) == planned->readStamp; };
    switch (ReplaceIfUnchanged(file, planned->content, rules)) {
      case ReplaceResult::Replaced:
        return UpdateResult::Replaced;
      case ReplaceResult::Refused:
        return UpdateResult::Refused;
      case ReplaceResult::Changed:
        break;
    }
  }
  return UpdateResult::Refused;
}

}  // namespace ini
