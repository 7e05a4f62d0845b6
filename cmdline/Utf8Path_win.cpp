#include "cmdline/Utf8Text.h"
#include "cmdline/WideText_win.h"

// File names are UTF-16 here.

std::string PathToUtf8(const std::filesystem::path& path) {
  return WideToUtf8Text(path.native());
}

std::filesystem::path Utf8ToPath(const std::string& text) {
  return std::filesystem::path(Utf8ToWideText(text));
}
