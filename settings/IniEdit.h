#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

#include "settings/IniLocate.h"

// Storing a value into a settings file's bytes in memory. Private to the settings library.
namespace ini {

// One change of a file's bytes: removed bytes at offset at give way to inserted.
struct Splice {
  qsizetype at = 0;
  qsizetype removed = 0;
  QByteArray inserted;
};

// Returns the splice that stores valueText under sectionText/keyText (texts in the body's
// encoding, no line breaks) in content (not UTF-16), given where the key lies in its body, or
// nothing when the value is stored already. Never throws but for lack of memory.
std::optional<Splice> SpliceFor(QByteArrayView content, const Location& where,
                                QByteArrayView sectionText, QByteArrayView keyText,
                                QByteArrayView valueText);

// Returns content with value stored under section/key (GBK texts), every other byte kept (for
// UTF-16 content: when KeepsItsBytes), in the content's own encoding, or nothing when the value is
// already stored. The caller has refused CR, LF and NUL. Never throws.
std::optional<QByteArray> EditIni(QByteArrayView content, QByteArrayView section,
                                  QByteArrayView key, QByteArrayView value);

// Returns true when text holds a byte that would break the file's lines (CR, LF, NUL).
bool BreaksLines(QByteArrayView text);

}  // namespace ini
