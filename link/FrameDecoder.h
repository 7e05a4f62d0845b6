#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the controller makes of bytes from the line: a command frame, or bytes that are none.
struct DecodedFrame {
  enum class Kind {
    Channel,     // a channel-select frame
    Key,         // a key frame
    Invalid,     // bytes that begin no frame, up to the next lead byte
    Incomplete,  // the beginning of a frame whose rest never came
  };
  Kind kind = Kind::Invalid;
  std::string bytes;  // as they came
  int channel = 0;    // Channel: the channel number, 1..8
  int key = 0;        // Key: the key number, 1..100
};

// Splits the bytes of a line into the command frames that Frames.h builds, across reads. Bytes that
// cannot be a frame starting where they start are invalid up to the next lead byte 0x3E, where
// decoding starts over.
class FrameDecoder {
 public:
  // Returns the frames and invalid runs that bytes complete, in order; the beginning of a frame
  // waits for its rest. Never throws but for lack of memory.
  std::vector<DecodedFrame> Feed(std::string_view bytes);
  // Returns what waits for its rest as an incomplete frame and forgets it; none when nothing
  // waits. Never throws but for lack of memory.
  std::optional<DecodedFrame> Flush();
  // Returns whether the beginning of a frame waits for its rest.
  bool Waiting() const noexcept { return !pending_.empty(); }

 private:
  std::string pending_;
};
