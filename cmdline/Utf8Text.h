#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Text as the programs without Qt keep it: UTF-8 in std::string, decoded and shown as the
// programs with Qt decode and show theirs, so that both say the same.

// Returns bytes as valid UTF-8: each byte that starts no well-formed sequence (a stray
// continuation byte, a cut-off or overlong sequence, a surrogate, a code point above U+10FFFF)
// becomes U+FFFD on its own, as Qt decodes. Never throws but for lack of memory.
std::string ValidUtf8(std::string_view bytes);

// Returns text (valid UTF-8) with every control character (C0, DEL and C1) shown as "?", for text
// from files or command lines anyone may write, on its way to a terminal. Never throws but for
// lack of memory.
std::string PrintableUtf8(std::string_view text);

// Returns path as the operator reads it, in UTF-8 (bytes that are not UTF-8 show as U+FFFD).
// Never throws but for lack of memory.
std::string PathToUtf8(const std::filesystem::path& path);

// Returns the path text (UTF-8) names. Never throws but for lack of memory.
std::filesystem::path Utf8ToPath(const std::string& text);
