#include "cmdline/Utf8Text.h"

// File names are bytes here, read as UTF-8 as Qt reads them.

std::string PathToUtf8(const std::filesystem::path& path) {
  return ValidUtf8(path.native());
}

std::filesystem::path Utf8ToPath(const std::string& text) {
  return std::filesystem::path(text);
}
