/*
 * Checks the hex helpers and the text frame builders: ByteToHex gives two upper-case digits,
 * HexToBytes pairs hex digits from the left and skips other bytes, and the channel and key frame
 * texts are 23 characters that parse back to the eight frame bytes.
 */
#include "link/Frames.h"
#include "link/HexText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace {

// Builds a string from byte values, so values above 0x7F need no cast at each use.
std::string Bytes(std::initializer_list<unsigned char> values) {
  std::string bytes;
  for (unsigned char v : values)
    bytes.push_back(static_cast<char>(v));
  return bytes;
}

TEST(ByteToHex, GivesTwoUpperCaseDigits) {
  const struct {
    int value;
    const char* text;
  } cases[] = {{0, "00"}, {1, "01"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {100, "64"}, {255, "FF"}};
  for (const auto& c : cases)
    EXPECT_EQ(ByteToHex(static_cast<std::uint8_t>(c.value)), c.text);
}

// A non-digit ends a run, and each run pairs from its left, an odd last digit making a byte alone:
// "0x3E" gives 00, then 3E.
TEST(HexToBytes, PairsDigitRunsFromTheLeft) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"", {}},
      {"    ", {}},
      {"GHXZ", {}},
      {"-.,;:!", {}},
      {"3e0d", Bytes({0x3E, 0x0D})},
      {"123", Bytes({0x12, 0x03})},
      {"ABC", Bytes({0xAB, 0x0C})},
      {"3 E", Bytes({0x03, 0x0E})},
      {"0x3E", Bytes({0x00, 0x3E})},
      {"G1", Bytes({0x01})},
      {"F", Bytes({0x0F})},
      {"00 00", Bytes({0x00, 0x00})},
      {"aB cD", Bytes({0xAB, 0xCD})},
      // Bytes of 0x80 and above are no digits; an ASCII digit byte counts whatever it belongs to.
      {"\xB0\x41"
       "1",
       Bytes({0xA1})},
      {"$FF", Bytes({0xFF})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HexToBytes(c.text), c.bytes) << c.text;
}

TEST(Frames, ChannelSelectFramesCarryTheChannelNumberTwice) {
  for (int k = 0; k < 8; ++k) {
    const std::string text = ChannelSelectFrameText(k);
    // Eight bytes of two digits each, with one blank between them, make 8*2+7 = 23 characters.
    EXPECT_EQ(text.size(), 23u);
    const auto c = static_cast<unsigned char>(k + 1);
    EXPECT_EQ(HexToBytes(text), Bytes({0x3E, 0, 0, 0, 0, c, c, 0x0D})) << k;
  }
  EXPECT_THROW(ChannelSelectFrameText(-1), std::out_of_range);
  EXPECT_THROW(ChannelSelectFrameText(8), std::out_of_range);
}

TEST(Frames, KeyFramesCarryTheKeyNumber) {
  for (int n : {1, 9, 10, 16, 99, 100}) {
    const std::string text = KeyFrameText(ByteToHex(static_cast<std::uint8_t>(n)));
    EXPECT_EQ(text.size(), 23u);
    const auto b = static_cast<unsigned char>(n);
    EXPECT_EQ(HexToBytes(text), Bytes({0x3E, b, 0x01, 0, 0, 0, 0, 0x0D})) << n;
  }
  EXPECT_EQ(KeyFrameText("64"), "3E 64 01 00 00 00 00 0D");
}

}  // namespace
