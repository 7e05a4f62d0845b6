#pragma once

#include <cstdint>
#include <filesystem>

namespace ini {

// The advisory lock that every writer of ours holds across reading, editing and replacing the
// settings file: an exclusive lock on "<settings file>.lock" beside it (made when missing, never
// through a symbolic link, never removed). Writers that follow it never lose each other's changes.
class WriterLock {
 public:
  // What the lock came to.
  enum class State {
    Held,
    Unavailable,  // no lock file could be made or opened, or the file system locks nothing
    Busy,         // another writer held it for all of the wait
  };

  // Takes the lock for settingsFile, waiting up to a few seconds for another writer to finish;
  // State() tells how it went. Never throws but for lack of memory.
  explicit WriterLock(const std::filesystem::path& settingsFile);
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  // Releases the lock.
  ~WriterLock();

  // Returns whether the lock is held, or why not.
  State Got() const noexcept { return state_; }

  // Returns the lock file's path for settingsFile.
  static std::filesystem::path LockFileFor(const std::filesystem::path& settingsFile);

 private:
  std::intptr_t handle_ = -1;  // the lock file's descriptor (a HANDLE on Windows)
  State state_ = State::Unavailable;
};

}  // namespace ini
