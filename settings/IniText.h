#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The text rules of the settings file, on bytes in memory: lines, names, values, the GBK
// character steps. Private to the settings library (and its tests and fuzz targets).
namespace ini {

// How the file's text is to be read: GBK, or UTF-8 when the file begins with a byte-order mark
// (a UTF-16 file is read as UTF-8 text).
enum class Encoding { Gbk, Utf8 };

// The longest value a read returns, in GBK bytes.
inline constexpr qsizetype kMaxValueBytes = 2047;

// The UTF-8 byte-order mark.
inline constexpr QByteArrayView kUtf8Bom{"\xEF\xBB\xBF"};

// Returns the number of bytes (1 or 2) of the character starting at text[i]: in GBK a lead byte
// 0x81..0xFE with a valid second byte (0x40..0xFE but 0x7F) makes two. Never throws.
// Inline: every scan of the file steps through it with this.
inline qsizetype CharLength(QByteArrayView text, qsizetype i, Encoding encoding) {
  if (encoding != Encoding::Gbk || i + 1 >= text.size())
    return 1;
  const auto lead = static_cast<unsigned char>(text[i]);
  const auto trail = static_cast<unsigned char>(text[i + 1]);
  const bool isLead = lead >= 0x81 && lead <= 0xFE;
  const bool isTrail = trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
  return isLead && isTrail ? 2 : 1;
}

// Returns text without spaces and tabs at its ends. Never throws.
QByteArrayView TrimBlanks(QByteArrayView text);

// Returns the trimmed name with ASCII letters lowered, second bytes of GBK characters untouched:
// two names match when their folded forms are equal. Never throws.
QByteArray FoldName(QByteArrayView name, Encoding encoding);

// Returns true when a and b are the same name after trimming, ASCII case not counting. Never
// throws.
bool NamesMatch(QByteArrayView a, QByteArrayView b, Encoding encoding);

// Returns value without one pair of enclosing quotation marks (" or '), when it has them.
QByteArrayView StripQuotes(QByteArrayView value);

// Returns gbk cut to kMaxValueBytes, dropping a two-byte character the cut would split.
QByteArray CutToLimit(QByteArray gbk);

// One line of the file: [begin, end) is its text, [end, next) its line end (empty on the last).
struct Line {
  qsizetype begin = 0;
  qsizetype end = 0;
  qsizetype next = 0;
};

// Returns the line that starts at offset begin of text (CR LF, LF or CR end a line). Never throws.
Line LineAt(QByteArrayView text, qsizetype begin);

// Returns the start of the first line at or after from (itself a line's start) whose first
// non-blank byte is "[", or text's size when there is none. Never throws.
qsizetype NextBracketLine(QByteArrayView text, qsizetype from);

// Returns true when the line text's first non-blank byte is "[": only such a line can be a
// section line. Never throws.
bool MayBeSection(QByteArrayView text);

// What a line of the file is, with its section name or its key and value (trimmed, raw).
struct ParsedLine {
  enum class Kind { Other, Section, Key };
  Kind kind = Kind::Other;
  QByteArrayView name;
  QByteArrayView value;
};

// Returns what the line text (without its line end) is. Never throws.
ParsedLine ParseLine(QByteArrayView text, Encoding encoding);

}  // namespace ini
