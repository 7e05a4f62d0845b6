#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A new folder of its own under the system's temporary folder, removed with all it holds.
class TempFolder {
 public:
  // Makes the folder; throws std::filesystem::filesystem_error when the system refuses.
  TempFolder();
  // Removes the folder and everything in it; never throws.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Returns the folder's path.
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Returns the names in folder, sorted: a leftover shows here. Empty when it cannot be listed.
std::vector<std::wstring> NamesIn(const std::filesystem::path& folder);

// Returns the bytes of the file at path, or "<unreadable>".
std::string FileBytes(const std::filesystem::path& path);

// Writes bytes as the whole file at path; false when the system refuses.
bool PutFile(const std::filesystem::path& path, const std::string& bytes);
