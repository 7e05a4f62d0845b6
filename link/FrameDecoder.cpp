#include "link/FrameDecoder.h"

#include "link/Frames.h"

#include <utility>

namespace {

using FrameLayout::kChannelAt;
using FrameLayout::kKeyAt;
using FrameLayout::kLead;
using FrameLayout::kSize;

unsigned char At(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

// The channel number that head (led by the lead byte, at most 8 bytes) can begin a channel-select
// frame of, or 0. Before the channel byte has come, every channel's frame begins alike.
int ChannelBegun(std::string_view head) {
  const int c = head.size() > kChannelAt ? At(head, kChannelAt) : 1;
  if (c < 1 || c > FrameLayout::kChannels)
    return 0;
  return std::string_view(ChannelSelectFrame(c - 1)).starts_with(head) ? c : 0;
}

// The key number that head (led by the lead byte, at most 8 bytes) can begin a key frame of, or
// 0. Before the key byte has come, every key's frame begins alike.
int KeyBegun(std::string_view head) {
  const int n = head.size() > kKeyAt ? At(head, kKeyAt) : 1;
  if (n < 1 || n > FrameLayout::kKeys)
    return 0;
  return std::string_view(KeyFrame(std::uint8_t(n))).starts_with(head) ? n : 0;
}

}  // namespace

std::vector<DecodedFrame> FrameDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  std::vector<DecodedFrame> decoded;
  std::size_t start = 0;
  while (start < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(start);
    if (At(rest, 0) == kLead) {
      const std::string_view head = rest.substr(0, kSize);
      const int channel = ChannelBegun(head);
      const int key = KeyBegun(head);
      if (channel != 0 || key != 0) {
        if (head.size() < kSize)
          break;  // the rest has not come yet
        DecodedFrame frame;
        frame.kind = channel != 0 ? DecodedFrame::Kind::Channel : DecodedFrame::Kind::Key;
        frame.bytes = head;
        frame.channel = channel;
        frame.key = key;
        decoded.push_back(std::move(frame));
        start += kSize;
        continue;
      }
    }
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
