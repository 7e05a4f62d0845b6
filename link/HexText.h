#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The sixteen upper-case hex digits, indexed by their value.
inline constexpr std::array<std::string_view, 16> HexDigits{"0", "1", "2", "3", "4", "5", "6", "7",
                                                            "8", "9", "A", "B", "C", "D", "E", "F"};

// Returns b as exactly two upper-case hex digits, "00" .. "FF"; never throws.
std::string ByteToHex(std::uint8_t b);

// Returns bytes as hex text: each byte's two upper-case digits, single blanks between ("3E 01 0D");
// "" for none. Never throws but for lack of memory.
std::string BytesToHex(std::string_view bytes);

// Returns the bytes that the hex-digit runs of text give, digits paired from the left and a run
// of odd length ending in a byte of its last digit alone; any other byte ends a run. Never throws
// but for lack of memory.
std::string HexToBytes(std::string_view text);
