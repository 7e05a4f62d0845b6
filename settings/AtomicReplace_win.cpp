#include "settings/private/AtomicReplace.h"

#include <windows.h>

#include <random>
#include <string>
#include <utility>

namespace ini {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;
constexpr std::size_t kNameLetters = 8;
constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr DWORD kWriteChunk = DWORD(1) << 30;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::wstring TemporaryPrefix(const fs::path& target) {
  return L"." + target.filename().native() + L".";
}

// A name beside target, ".<target name>.<8 letters><suffix>", that nothing had when asked.
fs::path FreshName(const fs::path& folder, const fs::path& target, const wchar_t* suffix) {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, std::size(kLetters) - 2);
  std::wstring name = TemporaryPrefix(target);
  for (std::size_t i = 0; i < kNameLetters; ++i)
    name += kLetters[letter(random)];
  return folder / (name + suffix);
}

bool IsTemporaryName(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() != prefix.size() + kNameLetters || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  return name.find_first_not_of(kLetters, prefix.size()) == std::wstring::npos;
}

// Removes the temporary files of target's earlier replacements in folder that a killed writer
// left. A live writer keeps its own open without sharing, so its deletion fails.
void RemoveLeftovers(const fs::path& folder, const fs::path& target) {
  const std::wstring prefix = TemporaryPrefix(target);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (IsTemporaryName(entry->path().filename().native(), prefix))
      DeleteFileW(entry->path().c_str());
  }
}

// A new file beside the target, made by this call alone; removed again unless Keep() is called.
class TemporaryFile {
 public:
  TemporaryFile(const fs::path& folder, const fs::path& target) {
    for (int attempt = 0; attempt < kNameAttempts && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
      path_ = FreshName(folder, target, L"");
      handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
        break;
    }
    created_ = handle_ != INVALID_HANDLE_VALUE;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
    if (created_ && !kept_)
      DeleteFileW(path_.c_str());
  }

  bool Created() const { return created_; }
  const fs::path& Path() const { return path_; }

  // Writes all of bytes and puts them on the disk; false when a byte cannot be stored.
  bool WriteAndFlush(std::string_view bytes) {
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() > kWriteChunk ? kWriteChunk : DWORD(bytes.size());
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0)
        return false;  // a full disk, a quota, a read error
      bytes.remove_prefix(written);
    }
    return FlushFileBuffers(handle_) != 0;
  }
  // Closes the file, reporting what the close reports.
  bool Close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }
  void Keep() { kept_ = true; }

 private:
  fs::path path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool created_ = false;  // only a file this call made is ever removed
  bool kept_ = false;
};

}  // namespace

ReplaceResult ReplaceIfUnchanged(const fs::path& path, std::string_view content,
                                 const ReplaceRules& rules) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  const DWORD lookError = exists ? ERROR_SUCCESS : GetLastError();
  if (!exists && lookError != ERROR_FILE_NOT_FOUND && lookError != ERROR_PATH_NOT_FOUND)
    return ReplaceResult::Refused;
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                               FILE_ATTRIBUTE_READONLY)) != 0) {
    return ReplaceResult::Refused;
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(L".");
  RemoveLeftovers(folder, path);

  TemporaryFile temporary(folder, path);
  if (!temporary.Created() || !temporary.WriteAndFlush(content) || !temporary.Close())
    return ReplaceResult::Refused;
  // The last look before the replacement: a change another writer made since the caller's
  // reading would be lost by it.
  if (rules.unchanged && !rules.unchanged())
    return ReplaceResult::Changed;
  if (!exists) {
    // Nothing to replace: the new file takes the name, unless another has taken it meanwhile.
    if (!MoveFileExW(temporary.Path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
      return ReplaceResult::Refused;
    temporary.Keep();
    return ReplaceResult::Replaced;
  }

  // ReplaceFileW keeps the old file's security and times; its attribute bits (hidden, system) are
  // kept here, as Wine's ReplaceFileW drops them. Read-only never gets this far.
  const DWORD kept = attributes & kKeptAttributes;
  if (kept != 0 && !SetFileAttributesW(temporary.Path().c_str(), kept))
    return ReplaceResult::Refused;
  // With a backup name, every failure leaves the old file whole, under its name or the backup's.
  const fs::path backup = FreshName(folder, path, L".old");
  if (ReplaceFileW(path.c_str(), temporary.Path().c_str(), backup.c_str(), 0, nullptr, nullptr)) {
    temporary.Keep();
    DeleteFileW(backup.c_str());
    return ReplaceResult::Replaced;
  }
  bool oldInPlace = GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
  if (!oldInPlace) {
    // The old file went to the backup name and the new one could not take its place.
    oldInPlace = MoveFileExW(backup.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (oldInPlace)
    DeleteFileW(backup.c_str());  // a copy a failed replacement may leave; the old file is back
  return ReplaceResult::Refused;
}

}  // namespace ini
