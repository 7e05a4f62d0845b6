#include "settings/private/OwnPlace.h"

namespace ini {

// The settings stay beside Orvix.exe on Windows: there is no user's place to guard.
bool PlaceIsOwn(const std::filesystem::path&) {
  return true;
}

}  // namespace ini
