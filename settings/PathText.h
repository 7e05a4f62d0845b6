#pragma once

#include <QString>

#include <filesystem>
#include <string>

// Paths are kept as the system's own file names (bytes on POSIX); these turn them into texts and
// back only where a person reads them.

// Returns path as the operator reads it: its bytes decoded as Qt decodes file names (bytes that
// are not UTF-8 show as U+FFFD). Never throws but for lack of memory.
QString PathToText(const std::filesystem::path& path);

// Returns the path text names, encoded as Qt encodes file names. Never throws but for lack of
// memory.
std::filesystem::path TextToPath(const QString& text);

// Returns path as the bytes a message carries: its own bytes on POSIX, UTF-8 where paths are
// wide. Never throws but for lack of memory.
std::string PathToMessageBytes(const std::filesystem::path& path);
