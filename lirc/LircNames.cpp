/*
 * Maps request words to channel and key numbers (1-based, 0 for none) and back again. "IRn" and
 * plain key numbers take precedence over names, and names match case-insensitively in ASCII. Going
 * back, a name is used only when it resolves to the same number; otherwise "IRn" or the number is
 * given.
 */
#include "lirc/LircNames.h"

#include "lirc/private/LircRequest.h"

#include <cstdio>

namespace {

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// Returns the value of word when it is all decimal digits (three at most), else -1.
int SmallNumber(std::string_view word) {
  if (word.empty() || word.size() > 3) {
    return -1;
  }
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') {
      return -1;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

template <std::size_t N>
int FirstNamed(std::string_view word, const std::array<std::string, N>& names) {
  if (!IsRequestWord(word)) {
    return 0;
  }
  for (std::size_t i = 0; i < N; ++i) {
    // With duplicate names, the first one wins.
    if (SameName(names[i], word)) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

}  // namespace

int ResolveRemote(std::string_view word, const LircChannelNames& names) {
  if (word.size() == 3 && AsciiLower(word[0]) == 'i' && AsciiLower(word[1]) == 'r' &&
      word[2] >= '1' && word[2] < '1' + kLircChannels) {
    // Example: "Ir3" gives channel 3, whatever channel 3 is named.
    return word[2] - '0';
  }
  return FirstNamed(word, names);
}

int ResolveCode(std::string_view word, const LircKeyNames& names) {
  const int number = SmallNumber(word);
  // Numbers win over names, so "007" is key 7, and a key named "5" is never found by its name.
  if (number >= 1 && number <= kLircKeys) {
    return number;
  }
  return FirstNamed(word, names);
}

std::string RemoteName(int c, const LircChannelNames& names) {
  const std::string& name = names[c - 1];
  // A name that would resolve to another channel, such as a duplicate or "IR1" on channel 3, is
  // listed as "IRc" instead.
  if (IsRequestWord(name) && ResolveRemote(name, names) == c) {
    return name;
  }
  return "IR" + std::to_string(c);
}

std::string CodeName(int n, const LircKeyNames& names) {
  const std::string& name = names[n - 1];
  if (IsRequestWord(name) && ResolveCode(name, names) == n) {
    return name;
  }
  return std::to_string(n);
}

std::string CodeListLine(int n, const LircKeyNames& names) {
  char code[17];
  // Example: key 10 with no usable name gives "000000000000000a 10".
  std::snprintf(code, sizeof code, "%016x", static_cast<unsigned>(n));
  return std::string(code) + " " + CodeName(n, names);
}
