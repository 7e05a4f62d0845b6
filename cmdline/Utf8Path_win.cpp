/*
 * Converts between std::filesystem::path and UTF-8 strings through the wide-text conversion
 * helpers.
 */
#include "cmdline/Utf8Text.h"
#include "link/WideText_win.h"

// File names are UTF-16 here.

std::string PathToUtf8(const std::filesystem::path& path) {
  return WideToUtf8(path.native());
}

std::filesystem::path Utf8ToPath(const std::string& text) {
  return std::filesystem::path(Utf8ToWide(text));
}
