// How the bytes of a line split into frames, across reads, with garbage between.
#include "link/FrameDecoder.h"
#include "link/HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = DecodedFrame::Kind;

// One decoded piece as the test writes it: kind, bytes in hex, channel, key.
struct Piece {
  Kind kind;
  // Space-separated hex digits, turned into bytes through HexToBytes in Describe.
  const char* hex;
  // Left at 0 for pieces that are not frames of that kind, so the decoder is expected to leave
  // channel and key at 0 there too.
  int channel = 0;
  int key = 0;
};

struct DecodeCase {
  const char* name;
  std::vector<const char*> reads;  // fed one after the other
  std::vector<Piece> pieces;       // what the reads give, then the final flush
};

// Folds every field into one string so a mismatch in any of them shows in the EXPECT_EQ output; a
// channel 3 frame gives its kind number, then "[3E 00 00 00 00 03 03 0D ]" with a blank after each
// byte, then " c3 k0".
std::string Describe(const DecodedFrame& frame) {
  std::string hex;
  for (const char byte : frame.bytes)
    hex += ByteToHex(std::uint8_t(byte)) + " ";
  return std::to_string(int(frame.kind)) + " [" + hex + "] c" + std::to_string(frame.channel) +
         " k" + std::to_string(frame.key);
}

// The expected side goes through the same Describe, so both vectors compare field by field.
std::string Describe(const Piece& piece) {
  DecodedFrame frame;
  frame.kind = piece.kind;
  frame.bytes = HexToBytes(piece.hex);
  frame.channel = piece.channel;
  frame.key = piece.key;
  return Describe(frame);
}

TEST(FrameDecoder, SplitsFramesFromGarbageAcrossReads) {
  // A channel frame here is 3E, four 00, the channel 1 to 8 twice, then 0D; a key frame is 3E, the
  // key 1 to 100, 01, four 00, then 0D. Other bytes before or between frames come out as Invalid,
  // and a held frame start comes from Flush as Incomplete.
  const DecodeCase cases[] = {
      {"channel frame",
       {"3E 00 00 00 00 03 03 0D"},
       {{Kind::Channel, "3E 00 00 00 00 03 03 0D", 3}}},
      {"channel 8", {"3E 00 00 00 00 08 08 0D"}, {{Kind::Channel, "3E 00 00 00 00 08 08 0D", 8}}},
      {"key 1 and key 100 in one read",
       {"3E 01 01 00 00 00 00 0D 3E 64 01 00 00 00 00 0D"},
       {{Kind::Key, "3E 01 01 00 00 00 00 0D", 0, 1},
        {Kind::Key, "3E 64 01 00 00 00 00 0D", 0, 100}}},
      {"key 62, whose number is the lead byte",
       {"3E 3E 01 00 00 00 00 0D"},
       {{Kind::Key, "3E 3E 01 00 00 00 00 0D", 0, 62}}},
      {"frame in three reads",
       {"3E 00", "00 00 00 05", "05 0D"},
       {{Kind::Channel, "3E 00 00 00 00 05 05 0D", 5}}},
      {"frame byte by byte",
       {"3E", "25", "01", "00", "00", "00", "00", "0D"},
       {{Kind::Key, "3E 25 01 00 00 00 00 0D", 0, 37}}},
      {"garbage before a frame",
       {"12 34 3E 00 00 00 00 01 01 0D"},
       {{Kind::Invalid, "12 34"}, {Kind::Channel, "3E 00 00 00 00 01 01 0D", 1}}},
      {"garbage alone is shown at once, zero bytes too",
       {"00 00 0D 0A"},
       {{Kind::Invalid, "00 00 0D 0A"}}},
      {"broken frame, then one whole: resync on the next lead byte",
       {"3E 00 00 3E 00 00 00 00 02 02 0D"},
       {{Kind::Invalid, "3E 00 00"}, {Kind::Channel, "3E 00 00 00 00 02 02 0D", 2}}},
      {"a lead byte that leads nothing",
       {"3E 3E 00 00 00 00 01 01 0D"},
       {{Kind::Invalid, "3E"}, {Kind::Channel, "3E 00 00 00 00 01 01 0D", 1}}},
      {"broken frame split over reads",
       {"3E 00 00", "00 7F", "3E 00 00 00 00 04 04 0D"},
       {{Kind::Invalid, "3E 00 00 00 7F"}, {Kind::Channel, "3E 00 00 00 00 04 04 0D", 4}}},
      {"channel 9", {"3E 00 00 00 00 09 09 0D"}, {{Kind::Invalid, "3E 00 00 00 00 09 09 0D"}}},
      {"channel 0", {"3E 00 00 00 00 00 00 0D"}, {{Kind::Invalid, "3E 00 00 00 00 00 00 0D"}}},
      {"channel number not repeated",
       {"3E 00 00 00 00 03 04 0D"},
       {{Kind::Invalid, "3E 00 00 00 00 03 04 0D"}}},
      {"key 101", {"3E 65 01 00 00 00 00 0D"}, {{Kind::Invalid, "3E 65 01 00 00 00 00 0D"}}},
      {"key byte 2 not 01",
       {"3E 05 02 00 00 00 00 0D"},
       {{Kind::Invalid, "3E 05 02 00 00 00 00 0D"}}},
      {"wrong end byte", {"3E 05 01 00 00 00 00 0A"}, {{Kind::Invalid, "3E 05 01 00 00 00 00 0A"}}},
      {"beginning of a frame flushed",
       {"12 3E 00 00"},
       {{Kind::Invalid, "12"}, {Kind::Incomplete, "3E 00 00"}}},
      {"nothing", {""}, {}},
  };
  // A fresh decoder per case, so no held bytes carry over from the case before.
  for (const DecodeCase& c : cases) {
    FrameDecoder decoder;
    std::vector<std::string> got;
    for (const char* read : c.reads) {
      for (const DecodedFrame& frame : decoder.Feed(HexToBytes(read)))
        got.push_back(Describe(frame));
    }
    // Flush returns what is still held as the start of a frame, as the "beginning of a frame
    // flushed" case expects.
    if (const auto rest = decoder.Flush())
      got.push_back(Describe(*rest));
    // After Flush nothing may stay held, whatever the case fed.
    EXPECT_FALSE(decoder.Waiting()) << c.name;
    std::vector<std::string> expected;
    for (const Piece& piece : c.pieces)
      expected.push_back(Describe(piece));
    EXPECT_EQ(got, expected) << c.name;
  }
}

// Six bytes of a channel frame give nothing and are held; the next read completes the frame, and
// its trailing 3E is held again as a possible lead byte.
TEST(FrameDecoder, BeginningOfAFrameWaitsForItsRest) {
  FrameDecoder decoder;
  EXPECT_TRUE(decoder.Feed(HexToBytes("3E 00 00 00 00 06")).empty());
  EXPECT_TRUE(decoder.Waiting());
  const std::vector<DecodedFrame> frames = decoder.Feed(HexToBytes("06 0D 3E"));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, Kind::Channel);
  EXPECT_EQ(frames[0].channel, 6);
  EXPECT_TRUE(decoder.Waiting()) << "the next lead byte waits";
}

}  // namespace
