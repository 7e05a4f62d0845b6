#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "settings/IniText.h"

// A settings file's bytes and their encoding. Private to the settings library.
namespace ini {

// The body of a file: its encoding and its bytes after any byte-order mark.
struct Body {
  Encoding encoding = Encoding::Gbk;
  QByteArrayView text;
};

// Returns the body of content, recognising a leading UTF-8 byte-order mark. Never throws.
Body BodyOf(QByteArrayView content);

// Returns gbk as the body's encoding wants it (unchanged for GBK). Never throws.
QByteArray FromGbk(QByteArrayView gbk, Encoding encoding);

// Returns text in the body's encoding as GBK (unchanged for GBK). Never throws.
QByteArray ToGbk(QByteArrayView text, Encoding encoding);

// The UTF-16 byte-order marks, little-endian and big-endian.
inline constexpr QByteArrayView kUtf16LeBom{"\xFF\xFE"};
inline constexpr QByteArrayView kUtf16BeBom{"\xFE\xFF"};

// Whether and how a file's content is UTF-16, by its byte-order mark.
enum class Utf16 { No, LittleEndian, BigEndian };

// Returns the UTF-16 form content's byte-order mark announces, No without one. Never throws.
Utf16 Utf16Of(QByteArrayView content);

// Returns UTF-16 content of form (its mark first) as UTF-8 text after the UTF-8 mark: the form
// the reader and the editor work on. Never throws.
QByteArray Utf16ToUtf8(QByteArrayView content, Utf16 form);

// Returns text (UTF-8, after the UTF-8 mark when it has one) as UTF-16 content of form, its
// mark first. Never throws.
QByteArray Utf8ToUtf16(QByteArrayView text, Utf16 form);

// Returns content as the reader works on it: UTF-16 content as UTF-8 text, any other unchanged.
QByteArray ParsableContent(QByteArray content);

// Returns false for UTF-16 content that does not come back byte for byte through UTF-8 (a lone
// surrogate, an odd last byte): such a file cannot be rewritten keeping its other bytes. Never
// throws.
bool KeepsItsBytes(QByteArrayView content);

}  // namespace ini
