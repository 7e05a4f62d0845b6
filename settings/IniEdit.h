#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Storing a value into a settings file's bytes in memory. Private to the settings library.
namespace ini {

// Returns content with value stored under section/key (GBK texts), every other byte kept (for
// UTF-16 content: when KeepsItsBytes), in the content's own encoding, or nothing when the value is
// already stored. The caller has refused CR, LF and NUL. Never throws.
std::optional<QByteArray> EditIni(QByteArrayView content, QByteArrayView section,
                                  QByteArrayView key, QByteArrayView value);

// Returns true when text holds a byte that would break the file's lines (CR, LF, NUL).
bool BreaksLines(QByteArrayView text);

}  // namespace ini
