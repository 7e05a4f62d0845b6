#include "SettingsPlace.h"

#include "SavePlace.h"

// On Windows the operators keep the settings beside Orvix.exe, as they always have.

SettingsPlace DefaultSettingsPlace(const std::filesystem::path& executablePath) {
  PlaceFacts facts;
  facts.besideWritable = true;
  return SettingsPlaceFor(executablePath, facts);
}

void PrepareSettingsPlace(const SettingsPlace& place) {
  CreateDirectoryIfMissing(place.saveDir);
}
