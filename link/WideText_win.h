#pragma once

#include <string>
#include <string_view>

// Text travels as UTF-8 here (port names, paths, arguments); Windows takes and gives UTF-16.

// Returns text (UTF-8) as UTF-16, empty for a text over 2 GiB; a byte that is no UTF-8 becomes
// U+FFFD. Never throws but for lack of memory.
std::wstring Utf8ToWide(std::string_view text);

// Returns text (UTF-16) as UTF-8, empty for a text over 700 million characters; a lone surrogate
// becomes U+FFFD. Never throws but for lack of memory.
std::string WideToUtf8(std::wstring_view text);
