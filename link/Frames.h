#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The controller's command frames, bytes first: 8 bytes each, led by 0x3E and ended by 0x0D.
//   channel-select frame  3E 00 00 00 00 c  c  0D   c = channel number 1..8
//   key frame             3E n  01 00 00 00 00 0D   n = key number (the key pad's 1..100)
namespace FrameLayout {
inline constexpr std::size_t kSize = 8;
inline constexpr unsigned char kLead = 0x3E;
inline constexpr unsigned char kEnd = 0x0D;
inline constexpr std::size_t kChannelAt = 5;  // and 6, repeated
inline constexpr std::size_t kKeyAt = 1;
inline constexpr int kChannels = 8;
inline constexpr int kKeys = 100;
}  // namespace FrameLayout

// Returns the 8 bytes that switch the controller to channel index k (channel number k + 1);
// throws std::out_of_range when k is not 0..7.
std::string ChannelSelectFrame(int k);

// Returns the 8 bytes of the key frame for key byte n. Never throws but for lack of memory.
std::string KeyFrame(std::uint8_t n);

// Returns the frame text that switches the controller to channel index k ("3E 00 00 00 00 0c 0c
// 0D", c = k + 1); throws std::out_of_range when k is not 0..7.
std::string ChannelSelectFrameText(int k);

// Returns the key frame text "3E " + keyHex + " 01 00 00 00 00 0D" for a key's two hex digits.
// Never throws but for lack of memory.
std::string KeyFrameText(std::string_view keyHex);
