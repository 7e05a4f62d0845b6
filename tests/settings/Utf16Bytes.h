#pragma once

#include <QByteArray>
#include <QString>

// Returns utf8 as UTF-16 bytes with the byte-order mark, little-endian or big-endian, built byte
// by byte (not through the converters under test).
inline QByteArray Utf16(const QByteArray& utf8, bool bigEndian = false) {
  QByteArray bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : QString::fromUtf8(utf8).toStdU16String()) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
  }
  return bytes;
}
