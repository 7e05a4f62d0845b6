#include "link/PortLock.h"

#include "link/SerialPortError.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace {

constexpr char kLockPrefix[] = "LCK..";
constexpr std::size_t kLockReadLimit = 128;
constexpr int kReplaceAttempts = 3;

// What a lock file holds: a process id, bytes that name no process, or nothing this process can
// read (not a file, no permission).
struct LockContent {
  enum Kind { kMissing, kPid, kGarbage, kUnreadable } kind = kMissing;
  pid_t pid = 0;
};

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The process id at the start of text: blanks, digits, then the end or a blank (some writers add
// their name after it).
std::optional<pid_t> ParsePid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  long long pid = 0;
  const std::size_t first = i;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    pid = pid * 10 + (text[i] - '0');
    if (pid > INT_MAX)
      return {};
  }
  if (i == first || pid <= 0)
    return {};
  if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
    return {};
  return static_cast<pid_t>(pid);
}

// Reads a lock file without following a link or waiting on a FIFO planted in its place.
LockContent ReadLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return {errno == ENOENT ? LockContent::kMissing : LockContent::kUnreadable};
  struct stat info {};
  char buffer[kLockReadLimit];
  ssize_t n = -1;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n < 0)
    return {LockContent::kUnreadable};
  const auto pid = ParsePid(std::string_view(buffer, std::size_t(n)));
  return pid ? LockContent{LockContent::kPid, *pid} : LockContent{LockContent::kGarbage};
}

// A process that exists, though perhaps another user's; this process's own locks are no other's.
bool IsLiveOtherProcess(pid_t pid) {
  return pid != getpid() && (kill(pid, 0) == 0 || errno == EPERM);
}

// Writes content into a new file of its own in dir; returns its path, empty when dir takes none.
std::string WriteTempLock(const std::string& dir, const std::string& content) {
  std::string path = dir + "/LTMP.XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0)
    return {};
  const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size()) &&
                       fchmod(fd, 0644) == 0;
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    return {};
  }
  return path;
}

enum class Placed { kPlaced, kBusy, kSkipped };

// Links the finished lock at temp to target, so no reader ever sees a lock half written; a lock
// of an ended process (or a leftover of this one, whose ports hold their flock by now) gives way,
// and so does one that names no process (random bytes, a file a crashed writer left empty).
Placed PlaceLock(const std::string& temp, const std::string& target) {
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (::link(temp.c_str(), target.c_str()) == 0)
      return Placed::kPlaced;
    if (errno != EEXIST)
      return Placed::kSkipped;
    const LockContent lock = ReadLock(target);
    if (lock.kind == LockContent::kUnreadable)
      return Placed::kSkipped;  // not ours to judge: left alone
    if (lock.kind == LockContent::kPid && IsLiveOtherProcess(lock.pid))
      return Placed::kBusy;
    if (lock.kind != LockContent::kMissing)
      ::unlink(target.c_str());
  }
  return Placed::kSkipped;
}

}  // namespace

std::vector<std::string> LockFileNames(const std::string& devicePath) {
  std::string device = devicePath;
  if (char* real = realpath(devicePath.c_str(), nullptr)) {
    device = real;
    free(real);
  }
  std::vector<std::string> names{kLockPrefix + FileName(device)};
  const std::string given = kLockPrefix + FileName(devicePath);
  if (given != names.front())
    names.push_back(given);
  return names;
}

std::optional<PortHolder> FindLockHolder(const std::string& devicePath, const TtyRoots& roots) {
  const std::vector<std::string> names = LockFileNames(devicePath);
  for (const std::string& dir : roots.lockDirs) {
    for (const std::string& name : names) {
      const std::string path = dir + "/" + name;
      const LockContent lock = ReadLock(path);
      if (lock.kind == LockContent::kPid && IsLiveOtherProcess(lock.pid)) {
        return PortHolder{lock.pid, ReadFirstLine("/proc/" + std::to_string(lock.pid) + "/comm"),
                          path};
      }
    }
  }
  return {};
}

PortLockFile::PortLockFile(const std::string& devicePath,
                           const std::vector<std::string>& lockDirs) {
  const std::string name = LockFileNames(devicePath).front();
  char content[16];
  std::snprintf(content, sizeof content, "%10d\n", int(getpid()));
  for (const std::string& dir : lockDirs) {
    const std::string temp = WriteTempLock(dir, content);
    if (temp.empty())
      continue;
    const std::string target = dir + "/" + name;
    const Placed placed = PlaceLock(temp, target);
    ::unlink(temp.c_str());
    if (placed == Placed::kBusy)
      throw SerialPortError(SerialStep::kOpen, EBUSY);
    if (placed == Placed::kPlaced) {
      path_ = target;
      owner_ = getpid();
      return;
    }
  }
}

PortLockFile::~PortLockFile() {
  Release();
}

PortLockFile::PortLockFile(PortLockFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), owner_(std::exchange(other.owner_, 0)) {}

PortLockFile& PortLockFile::operator=(PortLockFile&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::exchange(other.path_, {});
    owner_ = std::exchange(other.owner_, 0);
  }
  return *this;
}

void PortLockFile::Release() noexcept {
  if (!path_.empty() && owner_ == getpid()) {
    const LockContent lock = ReadLock(path_);
    if (lock.kind == LockContent::kPid && lock.pid == owner_)
      ::unlink(path_.c_str());
  }
  path_.clear();
  owner_ = 0;
}
