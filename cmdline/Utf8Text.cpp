/*
 * Turns raw bytes into valid UTF-8 and masks control characters before text reaches a terminal.
 * ValidUtf8 walks the input with SequenceLength, copying each well-formed sequence whole and
 * emitting U+FFFD for a single byte wherever none starts. PrintableUtf8 expects text that is
 * already valid and walks it byte by byte, replacing C0, DEL and two-byte C1 sequences with '?'.
 */
#include "cmdline/Utf8Text.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Returns the length of the well-formed sequence at bytes[at], or 0 when none starts there.
std::size_t SequenceLength(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return std::uint8_t(bytes[at + i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80)
    return 1;
  std::size_t length = 0;
  std::uint32_t point = 0;
  std::uint32_t least = 0;  // the smallest code point of this length: below it is overlong
  // Lead 110xxxxx starts two bytes, 1110xxxx three, 11110xxx four, and keeps its payload bits; a
  // stray continuation 10xxxxxx or a lead 11111xxx falls to the else.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // The caller keeps at below size, so this cannot wrap; a sequence cut off by the end gives 0.
  if (bytes.size() - at < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return 0;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  // C0 80 decodes to 0, below 0x80, so this overlong NUL is refused; ED A0 80 decodes to 0xD800, a
  // surrogate.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, at);
    if (length == 0) {
      text += kReplacement;
      // Advancing one byte lets what follows a bad lead still be read: E2 41 gives U+FFFD, then
      // 'A'.
      ++at;
    } else {
      text.append(bytes.substr(at, length));
      at += length;
    }
  }
  return text;
}

std::string PrintableUtf8(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::uint8_t byte = std::uint8_t(text[at]);
    // C1 controls are U+0080..U+009F: C2 80..C2 9F.
    const bool c1 = byte == 0xC2 && at + 1 < text.size() && std::uint8_t(text[at + 1]) >= 0x80 &&
                    std::uint8_t(text[at + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      shown += '?';
      // Skips the C2's second byte, so the two-byte C1 character becomes a single '?'.
      at += c1 ? 1 : 0;
    } else {
      shown += char(byte);
    }
  }
  return shown;
}
