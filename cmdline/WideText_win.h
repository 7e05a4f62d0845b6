#pragma once

#include <string>
#include <string_view>

// Returns wide in the system's ANSI code page, as Qt's local 8-bit encoding writes it. Never
// throws but for lack of memory.
std::string WideToAnsiText(std::wstring_view wide);
