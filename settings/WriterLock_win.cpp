#include "settings/private/WriterLock.h"

#include <windows.h>

#include <chrono>
#include <thread>

namespace ini {
namespace {

// A writer holds the lock for one replacement of a small file; one stopped while holding it must
// not stop the program for good.
constexpr auto kLongestWait = std::chrono::seconds(5);
constexpr auto kRetryEvery = std::chrono::milliseconds(1);

HANDLE AsHandle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::filesystem::path WriterLock::LockFileFor(const std::filesystem::path& settingsFile) {
  std::filesystem::path lock = settingsFile;
  lock += L".lock";
  return lock;
}

WriterLock::WriterLock(const std::filesystem::path& settingsFile) {
  // Shared for reading, writing and deletion: the lock lies in the byte range, not in the open.
  const HANDLE file =
      CreateFileW(LockFileFor(settingsFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
      state_ = State::Held;
      return;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION)
      return;
    if (std::chrono::steady_clock::now() >= giveUp) {
      state_ = State::Busy;
      return;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
}

WriterLock::~WriterLock() {
  // Closing the handle releases the lock.
  if (handle_ != -1)
    CloseHandle(AsHandle(handle_));
}

}  // namespace ini
