#pragma once

#include <string>
#include <string_view>

// UTF-16 as Windows keeps text, and back.

// Returns text (UTF-8) as UTF-16. Never throws but for lack of memory.
std::wstring Utf8ToWideText(std::string_view text);

// Returns wide as UTF-8; an unpaired surrogate becomes U+FFFD. Never throws but for lack of
// memory.
std::string WideToUtf8Text(std::wstring_view wide);

// Returns wide in the system's ANSI code page, as Qt's local 8-bit encoding writes it. Never
// throws but for lack of memory.
std::string WideToAnsiText(std::wstring_view wide);
