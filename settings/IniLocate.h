#pragma once

#include <QByteArrayView>

#include "settings/IniBody.h"

// Finding a key in a settings file's bytes: the first section of a name, the first key in it.
namespace ini {

// Where section/key lies in a body.
struct Location {
  bool sectionFound = false;
  Line lastFilled;  // the section's last line holding more than blanks (its header at least)
  bool keyFound = false;
  Line keyLine;
  QByteArrayView keyName;   // as spelled in the file, trimmed
  QByteArrayView rawValue;  // trimmed, quotes still on
};

// Returns where key lies in the first section named section of body (names in the body's
// encoding), looking from the line that starts at offset from on (no section of that name may lie
// before it); stops at the key, so lastFilled is complete only when the key is missing.
Location Locate(const Body& body, QByteArrayView section, QByteArrayView key, qsizetype from = 0);

}  // namespace ini
