// The names module's one export (SendNamesModule.h).
#include "cli/SendNamesModule.h"
#include "cli/StoredActionNames.h"

#include <type_traits>

// Builds the names object from settingsFile through IniFile.
extern "C" SendNames* OrvixSendNamesFor(const std::filesystem::path& settingsFile,
                                        const std::filesystem::path& formerFile) {
  // Reads formerFile too only when it is not empty; the caller deletes the result.
  return new StoredActionNames(formerFile.empty() ? IniFile(settingsFile)
                                                  : IniFile(settingsFile, formerFile));
}

// Stops the build when this type differs from SendNamesEntry, which loaders cast the symbol to.
static_assert(std::is_same_v<decltype(&OrvixSendNamesFor), SendNamesEntry>);
