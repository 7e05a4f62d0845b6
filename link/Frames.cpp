#include "Frames.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

constexpr std::array<const char*, 8> kChannelSelectFrames{
    "3E 00 00 00 00 01 01 0D", "3E 00 00 00 00 02 02 0D", "3E 00 00 00 00 03 03 0D",
    "3E 00 00 00 00 04 04 0D", "3E 00 00 00 00 05 05 0D", "3E 00 00 00 00 06 06 0D",
    "3E 00 00 00 00 07 07 0D", "3E 00 00 00 00 08 08 0D"};

}  // namespace

std::string ChannelSelectFrameText(int k) {
  if (k < 0 || k >= static_cast<int>(kChannelSelectFrames.size()))
    throw std::out_of_range("no channel-select frame for channel index " + std::to_string(k));
  return kChannelSelectFrames[static_cast<std::size_t>(k)];
}

std::string KeyFrameText(std::string_view keyHex) {
  constexpr std::string_view kHead = "3E ";
  constexpr std::string_view kTail = " 01 00 00 00 00 0D";
  std::string text;
  text.reserve(kHead.size() + keyHex.size() + kTail.size());
  text.append(kHead).append(keyHex).append(kTail);
  return text;
}
