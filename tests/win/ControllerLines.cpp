/*
 * Reads bytes appended to a file whose path comes from an environment variable. The constructor
 * records the file's current size as offset_, so earlier bytes are skipped. ReadCom1 rereads the
 * file from offset_ every 10 ms until enough bytes appear or time runs out, then moves offset_
 * past what it returns.
 */
#include "tests/win/ControllerLines.h"

#include <windows.h>

namespace {

constexpr wchar_t kReceivedVariable[] = L"ORVIX_WINE_COM1_RECEIVED";
constexpr DWORD kPollMs = 10;

// The file's bytes from offset on; empty when it cannot be read.
std::string ReadFrom(const std::wstring& file, unsigned long long offset) {
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return {};
  std::string bytes;
  LARGE_INTEGER start{};
  start.QuadPart = static_cast<LONGLONG>(offset);
  if (SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
    char chunk[4096];
    DWORD count = 0;
    while (ReadFile(handle, chunk, sizeof chunk, &count, nullptr) && count > 0)
      bytes.append(chunk, count);
  }
  CloseHandle(handle);
  return bytes;
}

}  // namespace

ControllerLines::ControllerLines() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(kReceivedVariable, path, MAX_PATH);
  // A missing variable or a path too long for the buffer leaves receivedFile_ empty, so ReadFrom
  // cannot open it and each ReadCom1 returns empty after its timeout.
  if (length == 0 || length >= MAX_PATH)
    return;
  receivedFile_.assign(path, length);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(receivedFile_.c_str(), GetFileExInfoStandard, &data))
    offset_ = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ControllerLines::ReadCom1(std::size_t count, int timeoutMs) {
  std::string bytes;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    bytes = ReadFrom(receivedFile_, offset_);
    if (bytes.size() >= count || GetTickCount64() >= deadline)
      break;
    Sleep(kPollMs);
  }
  // Bytes past count stay unread for the next call; with count 4 and 10 new bytes, it returns 4
  // and offset_ advances by 4.
  if (bytes.size() > count)
    bytes.resize(count);
  offset_ += bytes.size();
  return bytes;
}
