#include "settings/private/SavePlace.h"

namespace {

bool IsSeparator(std::filesystem::path::value_type c) {
#ifdef _WIN32
  return c == L'/' || c == L'\\' || c == L':';
#else
  // In a byte path only "/" (0x2F) separates, and a GBK character's second byte is 0x40 or above:
  // a scan over the bytes never takes part of a character for a separator.
  return c == '/';
#endif
}

}  // namespace

std::filesystem::path ExecutableDirectory(const std::filesystem::path& executablePath) {
  const std::filesystem::path::string_type& text = executablePath.native();
  for (std::size_t i = text.size(); i > 0; --i) {
    if (IsSeparator(text[i - 1]))
      return text.substr(0, i);
  }
  return {};
}

std::filesystem::path SaveFolderFor(const std::filesystem::path& executablePath) {
  std::filesystem::path dir = ExecutableDirectory(executablePath);
  dir += "Save";
  return dir;
}

std::filesystem::path SettingsFileFor(const std::filesystem::path& saveDir) {
  std::filesystem::path file = saveDir;
  file += "IRpatch.ini";
  return file;
}
