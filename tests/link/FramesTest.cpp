// The command frames as bytes, their hex text, and the decoder reading back what is built.
#include "link/FrameDecoder.h"
#include "link/Frames.h"
#include "link/HexText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(Frames, AreBuiltAsEightBytes) {
  const struct {
    std::string frame;
    const char* hex;
  } cases[] = {
      {ChannelSelectFrame(0), "3E 00 00 00 00 01 01 0D"},
      {ChannelSelectFrame(4), "3E 00 00 00 00 05 05 0D"},
      {ChannelSelectFrame(7), "3E 00 00 00 00 08 08 0D"},
      {KeyFrame(1), "3E 01 01 00 00 00 00 0D"},
      {KeyFrame(62), "3E 3E 01 00 00 00 00 0D"},
      {KeyFrame(100), "3E 64 01 00 00 00 00 0D"},
      {KeyFrame(0), "3E 00 01 00 00 00 00 0D"},
      {KeyFrame(255), "3E FF 01 00 00 00 00 0D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.frame.size(), FrameLayout::kSize) << c.hex;
    EXPECT_EQ(c.frame, HexToBytes(c.hex)) << c.hex;
  }
  EXPECT_THROW(ChannelSelectFrame(-1), std::out_of_range);
  EXPECT_THROW(ChannelSelectFrame(8), std::out_of_range);
}

TEST(Frames, BytesAreWrittenAsHexText) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {std::string(1, '\0'), "00"},
      {"\xFF", "FF"},
      {"\x3E\x0D", "3E 0D"},
      {std::string("\x00\xAB\x0a", 3), "00 AB 0A"},
      {KeyFrame(37), "3E 25 01 00 00 00 00 0D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesToHex(c.bytes), c.text);
    EXPECT_EQ(HexToBytes(BytesToHex(c.bytes)), c.bytes) << c.text;
  }
}

// The text forms the window still uses are the byte frames written out.
TEST(Frames, TextFormsMatchTheBytes) {
  for (int k = 0; k < FrameLayout::kChannels; ++k)
    EXPECT_EQ(ChannelSelectFrameText(k), BytesToHex(ChannelSelectFrame(k))) << k;
  for (int n = 1; n <= FrameLayout::kKeys; ++n) {
    const auto key = static_cast<std::uint8_t>(n);
    EXPECT_EQ(KeyFrameText(ByteToHex(key)), BytesToHex(KeyFrame(key))) << n;
  }
}

// Every frame the builders make decodes to its channel or key, all of them in one stream.
TEST(Frames, DecoderReadsBackEveryBuiltFrame) {
  std::string stream;
  for (int k = 0; k < FrameLayout::kChannels; ++k)
    stream += ChannelSelectFrame(k);
  for (int n = 1; n <= FrameLayout::kKeys; ++n)
    stream += KeyFrame(static_cast<std::uint8_t>(n));
  FrameDecoder decoder;
  const std::vector<DecodedFrame> frames = decoder.Feed(stream);
  ASSERT_EQ(frames.size(), std::size_t(FrameLayout::kChannels + FrameLayout::kKeys));
  for (int k = 0; k < FrameLayout::kChannels; ++k) {
    EXPECT_EQ(frames[k].kind, DecodedFrame::Kind::Channel) << k;
    EXPECT_EQ(frames[k].channel, k + 1);
  }
  for (int n = 1; n <= FrameLayout::kKeys; ++n) {
    const DecodedFrame& frame = frames[FrameLayout::kChannels + n - 1];
    EXPECT_EQ(frame.kind, DecodedFrame::Kind::Key) << n;
    EXPECT_EQ(frame.key, n);
  }
  EXPECT_FALSE(decoder.Waiting());
  // Key bytes outside the key pad build a frame but decode as none.
  for (const int n : {0, 101, 255}) {
    FrameDecoder other;
    const std::vector<DecodedFrame> invalid = other.Feed(KeyFrame(static_cast<std::uint8_t>(n)));
    ASSERT_FALSE(invalid.empty()) << n;
    EXPECT_EQ(invalid.front().kind, DecodedFrame::Kind::Invalid) << n;
  }
}

}  // namespace
