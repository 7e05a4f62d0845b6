#pragma once

#include <string>

// Returns text (UTF-8) in the encoding the standard streams take: UTF-8 on Linux; the ANSI code
// page on Windows, as Qt's local 8-bit encoding, so a GBK system shows the Chinese. Never throws
// but for lack of memory.
std::string ConsoleBytes(const std::string& text);
