#pragma once

#include "link/TtyRoots.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A process that holds a port through a lock file.
struct PortHolder {
  pid_t pid = 0;
  std::string name;      // its command name; empty when unreadable
  std::string lockFile;  // the lock file that names it
};

// Returns the lock file names for the device at devicePath: "LCK.." + the file name of the device
// behind any links, then "LCK.." + devicePath's own file name when that differs. Never throws.
std::vector<std::string> LockFileNames(const std::string& devicePath);

// Returns the first live process other than this one that a lock file in roots.lockDirs names
// for devicePath (its process id as text, leading blanks allowed); none when there is no such
// lock. Locks of ended processes and unreadable locks are passed over. Never throws.
std::optional<PortHolder> FindLockHolder(const std::string& devicePath, const TtyRoots& roots);

// This process's lock file on one device: its process id as ten right-aligned digits and a
// newline, in the first lock folder that takes it. Removed by Release and by the destructor.
class PortLockFile {
 public:
  // Holds no lock.
  PortLockFile() = default;
  // Writes this process's lock for devicePath into the first of lockDirs that takes it, in place
  // of a stale lock (of an ended process, or a file that names no process); holds none when no
  // folder takes it. Throws SerialPortError "Unable to open com port" with EBUSY when a live
  // process's lock is there.
  PortLockFile(const std::string& devicePath, const std::vector<std::string>& lockDirs);
  // Removes the lock; never throws.
  ~PortLockFile();
  PortLockFile(PortLockFile&& other) noexcept;
  PortLockFile& operator=(PortLockFile&& other) noexcept;
  PortLockFile(const PortLockFile&) = delete;
  PortLockFile& operator=(const PortLockFile&) = delete;

  // Returns the lock file's path; empty when none is held.
  const std::string& Path() const noexcept { return path_; }
  // Removes the lock file when it still names this process, and holds none; never throws.
  void Release() noexcept;

 private:
  std::string path_;
  pid_t owner_ = 0;  // a forked child's copy must not remove its parent's lock
};
