#include "settings/FileUpdate.h"

#include "settings/private/AtomicReplace.h"
#include "settings/private/OwnPlace.h"
#include "settings/private/WriterLock.h"

#include <chrono>

namespace ini {
namespace {

// Writers of ours wait for each other; only one that ignores the lock can change the file again
// and again between a reading and the replacement, and it is given this long to pause.
constexpr auto kLongestRetry = std::chrono::seconds(5);

}  // namespace

UpdateResult UpdateFile(const std::filesystem::path& file, bool ownOnly,
                        const std::function<std::optional<PlannedContent>()>& plan) {
  // Checked before the lock file is made, which lies in the same folder.
  if (ownOnly && !PlaceIsOwn(file))
    return UpdateResult::Refused;
  const WriterLock lock(file);
  // Going on past a writer of ours that holds the lock could lose its change.
  if (lock.Got() == WriterLock::State::Busy)
    return UpdateResult::Refused;
  const auto giveUp = std::chrono::steady_clock::now() + kLongestRetry;
  do {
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
  } while (std::chrono::steady_clock::now() < giveUp);
  return UpdateResult::Refused;
}

}  // namespace ini
