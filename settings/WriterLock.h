#pragma once

#include <cstdint>
#include <filesystem>

namespace ini {

// The advisory lock that every writer of ours holds across reading, editing and replacing the
// settings file: an exclusive lock on "<settings file>.lock" beside it (made when missing, never
// through a symbolic link, never removed). Writers that follow it never lose each other's changes.
class WriterLock {
 public:
  // Takes the lock for settingsFile, waiting up to a few seconds for another writer to finish.
  // Without it (no lock file can be made or opened, or a writer holds it that long) the caller
  // goes on unlocked: Held() tells. Never throws but for lack of memory.
  explicit WriterLock(const std::filesystem::path& settingsFile);
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  // Releases the lock.
  ~WriterLock();

  // Returns whether the lock is held.
  bool Held() const noexcept { return held_; }

  // Returns the lock file's path for settingsFile.
  static std::filesystem::path LockFileFor(const std::filesystem::path& settingsFile);

 private:
  std::intptr_t handle_ = -1;  // the lock file's descriptor (a HANDLE on Windows)
  bool held_ = false;
};

}  // namespace ini
