#pragma once

#include <string>
#include <string_view>

// Returns the frame text that switches the controller to channel index k ("3E 00 00 00 00 0c 0c
// 0D", c = k + 1); throws std::out_of_range when k is not 0..7.
std::string ChannelSelectFrameText(int k);

// Returns the key frame text "3E " + keyHex + " 01 00 00 00 00 0D" for a key's two hex digits.
// Never throws but for lack of memory.
std::string KeyFrameText(std::string_view keyHex);
