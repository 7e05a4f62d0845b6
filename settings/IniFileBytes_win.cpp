#include "settings/IniFileBytes.h"

#include <windows.h>

namespace ini {
namespace {

using State = FileBytes::State;

State StateOfFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return State::Missing;
    default:
      return State::Unreadable;  // no access, locked by another program, a read error
  }
}

// Closes the file when the read is done, whichever way it ends.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path) {
  // Opening a device can act on it (a serial line raises its modem lines): look before opening.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return {StateOfFailure(GetLastError()), {}, std::nullopt, false};
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return {State::NotAFile, {}, std::nullopt, false};
  // Shared for everything, as the private-profile functions read: a program writing the file at
  // the same moment is not disturbed.
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE)
    return {StateOfFailure(GetLastError()), {}, std::nullopt, false};
  // Whatever took the file's place meanwhile is checked again on the open handle.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK)
    return {State::NotAFile, {}, std::nullopt, false};

  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  char chunk[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &count, nullptr))
      return {State::Unreadable, {}, std::nullopt, false};
    if (count == 0)
      break;
    content.append(chunk, count);
  }
  // No stamp: every use reads the file again.
  return {State::Read, std::move(content), std::nullopt, false};
}

std::optional<FileStamp> StampOf(const std::filesystem::path&) {
  return std::nullopt;
}

}  // namespace ini
