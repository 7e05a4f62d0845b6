/*
 * Builds the controller's 8-byte command frames from FrameLayout, and their hex text for display.
 * KeyFrameText takes the key frame's text and splices in the caller's two hex digits.
 */
#include "link/Frames.h"

#include "link/HexText.h"

#include <stdexcept>

std::string ChannelSelectFrame(int k) {
  if (k < 0 || k >= FrameLayout::kChannels)
    throw std::out_of_range("no channel-select frame for channel index " + std::to_string(k));
  // The channel number k + 1 fills both channel bytes: k = 2 gives 3E 00 00 00 00 03 03 0D.
  const char c = static_cast<char>(k + 1);
  return {char(FrameLayout::kLead), 0, 0, 0, 0, c, c, char(FrameLayout::kEnd)};
}

std::string KeyFrame(std::uint8_t n) {
  // n is not checked against 1..100: n = 7 gives 3E 07 01 00 00 00 00 0D.
  return {char(FrameLayout::kLead), static_cast<char>(n), 1, 0, 0, 0, 0, char(FrameLayout::kEnd)};
}

std::string ChannelSelectFrameText(int k) {
  return BytesToHex(ChannelSelectFrame(k));
}

std::string KeyFrameText(std::string_view keyHex) {
  // The key's digits stand as given, in place of the key byte's two.
  const std::string text = BytesToHex(KeyFrame(0));
  std::string out;
  out.reserve(text.size() - 2 + keyHex.size());
  // The text keeps "3E " (three characters) and the text from index 5 on, " 01 00 00 00 00 0D".
  // For example, "2A" gives "3E 2A 01 00 00 00 00 0D", and keyHex is not checked.
  out.append(text, 0, 3).append(keyHex).append(text, 5);
  return out;
}
