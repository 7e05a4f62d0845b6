/*
 * Gives tests a throwaway folder under the system temporary folder, plus helpers that list a
 * folder's names, read a whole file and write one, all in binary.
 */
#include "tests/win/TempFolder.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device random;
  // The random number keeps the folders of runs going at once apart.
  path_ = fs::temp_directory_path() / (L"orvix-test-" + std::to_wstring(random()));
  fs::create_directory(path_);
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Read-only files stop a removal on Windows.
  for (fs::recursive_directory_iterator it(path_, error), end; !error && it != end;
       it.increment(error)) {
    // Attributes are cleared before removal, and every error goes into error, so the destructor
    // never throws.
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(path_, error);
}

std::vector<std::wstring> NamesIn(const fs::path& folder) {
  std::vector<std::wstring> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.push_back(it->path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileBytes(const fs::path& path) {
  // Binary mode keeps \r\n and zero bytes exactly as they are on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return "<unreadable>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PutFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream not good, so it returns false too.
  return out.good();
}
