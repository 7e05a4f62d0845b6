/*
 * Splits a byte stream into 8-byte controller frames. Feed appends each chunk to pending_, emits
 * every whole channel or key frame, and emits every run of other bytes as one frame left at its
 * default kind. Only a trailing prefix that could still grow into a frame stays in pending_. Flush
 * hands that leftover back as Incomplete once no more bytes will come.
 */
#include "FrameDecoder.h"

#include <utility>

namespace {

constexpr unsigned char kLead = 0x3E;
constexpr unsigned char kEnd = 0x0D;
constexpr std::size_t kFrameSize = 8;
constexpr int kChannels = 8;
constexpr int kKeys = 100;

unsigned char At(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// Whether head (led by the lead byte, at most 8 bytes) can begin 3E 00 00 00 00 c c 0D.
bool BeginsChannelFrame(std::string_view head) {
  // Byte 0 is the lead, already checked by the caller; a shorter head only tests the bytes it has,
  // so 3E 00 00 fits.
  for (std::size_t i = 1; i < head.size(); ++i) {
    const unsigned char b = At(head, i);
    const bool fits = i <= 4   ? b == 0
                      : i == 5 ? b >= 1 && b <= kChannels
                      : i == 6 ? b == At(head, 5)
                               : b == kEnd;
    if (!fits)
      return false;
  }
  return true;
}

// Whether head (led by the lead byte, at most 8 bytes) can begin 3E n 01 00 00 00 00 0D.
bool BeginsKeyFrame(std::string_view head) {
  for (std::size_t i = 1; i < head.size(); ++i) {
    const unsigned char b = At(head, i);
    const bool fits = i == 1 ? b >= 1 && b <= kKeys : i == 2 ? b == 1 : i <= 6 ? b == 0 : b == kEnd;
    if (!fits)
      return false;
  }
  return true;
}

}  // namespace

std::vector<DecodedFrame> FrameDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::vector<DecodedFrame> decoded;
  std::size_t start = 0;
  while (start < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start);
    if (At(rest, 0) == kLead) {
      const std::string_view head = rest.substr(0, kFrameSize);
      const bool channel = BeginsChannelFrame(head);
      const bool key = BeginsKeyFrame(head);
      // The two patterns differ at byte 1 (zero against 1..100), so only a lone 3E fits both; it
      // then waits for more bytes.
      if (channel || key) {
        if (head.size() < kFrameSize)
          break;  // the rest has not come yet
        DecodedFrame frame;
        frame.kind = channel ? DecodedFrame::Kind::Channel : DecodedFrame::Kind::Key;
        frame.bytes = head;
        frame.channel = channel ? At(head, 5) : 0;
        frame.key = key ? At(head, 1) : 0;
        decoded.push_back(std::move(frame));
        start += kFrameSize;
        continue;
      }
    }
    // Searching from 1 puts a lead byte that begins no frame into the invalid run: 3E 07 41 3E ...
    // gives the run 3E 07 41.
    const std::size_t next = rest.find(char(kLead), 1);
    const std::size_t length = next == std::string_view::npos ? rest.size() : next;
    DecodedFrame invalid;
    invalid.bytes = rest.substr(0, length);
    decoded.push_back(std::move(invalid));
    start += length;
  }
  pending_.erase(0, start);
  return decoded;
}

std::optional<DecodedFrame> FrameDecoder::Flush() {
  if (pending_.empty())
    return std::nullopt;
  DecodedFrame incomplete;
  incomplete.kind = DecodedFrame::Kind::Incomplete;
  incomplete.bytes = std::exchange(pending_, {});
  return incomplete;
}
