#pragma once

#include <array>
#include <string>
#include <string_view>

// The controller's eight channels and each channel's 100 keys.
inline constexpr int kLircChannels = 8;
inline constexpr int kLircKeys = 100;

// Stored names, UTF-8, empty when none; channel c's (1..8) at c - 1, key n's (1..100) at n - 1.
using LircChannelNames = std::array<std::string, kLircChannels>;
using LircKeyNames = std::array<std::string, kLircKeys>;

// Returns the channel (1..8) that word names: "IR1".."IR8" in any letter case, else the first
// channel whose stored name is word (ASCII letters in any case); 0 when none. Never throws.
int ResolveRemote(std::string_view word, const LircChannelNames& names);

// Returns the key (1..100) that word names on a channel with these key names: its decimal number,
// else the first key whose stored name is word (ASCII letters in any case); 0 when none. Never
// throws.
int ResolveCode(std::string_view word, const LircKeyNames& names);

// Returns what clients call channel c (1..8): its stored name when that is one word that leads
// back to c, else "IRc". Never throws but for lack of memory.
std::string RemoteName(int c, const LircChannelNames& names);

// Returns what clients call key n (1..100): its stored name when that is one word that leads back
// to n, else its number. Never throws but for lack of memory.
std::string CodeName(int n, const LircKeyNames& names);

// Returns key n's line in a code list, lircd's form: the code as 16 hex digits (the key number),
// a blank, the key's name for clients. Never throws but for lack of memory.
std::string CodeListLine(int n, const LircKeyNames& names);
