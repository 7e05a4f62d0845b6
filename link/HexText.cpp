#include "link/HexText.h"

namespace {

// Value of an ASCII hex digit, or -1 for any other byte.
int DigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string ByteToHex(std::uint8_t b) {
  // Two characters fit the string's own buffer: nothing is allocated.
  return {HexDigits[b / 16].front(), HexDigits[b % 16].front()};
}

std::string BytesToHex(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const char byte : bytes) {
    if (!text.empty())
      text.push_back(' ');
    text.append(ByteToHex(static_cast<std::uint8_t>(byte)));
  }
  return text;
}

std::string HexToBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 2 + 1);
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    while (i < length && DigitValue(text[i]) < 0)
      ++i;
    if (i >= length)
      break;
    const int high = DigitValue(text[i]);
    const int low = i + 1 < length ? DigitValue(text[i + 1]) : -1;
    bytes.push_back(static_cast<char>(low >= 0 ? high * 16 + low : high));
    // The byte after a lone digit is no digit (or lies past the end), so stepping over it is safe.
    i += 2;
  }
  return bytes;
}
