#include "link/private/SerialDevice.h"

#include "link/SerialPortError.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kWriteMsPerByte = 100;
constexpr std::int64_t kWriteMsConstant = 1000;
constexpr std::int64_t kDrainStepNs = kNsPerMs;

std::int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Milliseconds left until deadline, rounded up so poll never wakes just short of it.
int MsUntil(std::int64_t deadlineNs) {
  const std::int64_t left = deadlineNs - NowNs();
  if (left <= 0)
    return 0;
  return int(std::min<std::int64_t>((left + kNsPerMs - 1) / kNsPerMs, 1'000'000'000));
}

// A device without modem lines (a pseudo-terminal, some adapters) answers these.
bool IsNoModemLines(int error) {
  return error == ENOTTY || error == EINVAL;
}

[[noreturn]] void Fail(const char* step, int error) {
  throw SerialPortError(step, error);
}

// Ends exclusive use of the line (when taken), drops the flock and closes fd.
void CloseLine(int fd, bool exclusive) noexcept {
  // Exclusive mode belongs to the terminal, not to this descriptor: it outlives the close while
  // any other process keeps the line open.
  if (exclusive)
    ioctl(fd, TIOCNXCL);
  flock(fd, LOCK_UN);
  ::close(fd);
}

// Closes fd unless released, so a failed opening leaves neither lock nor exclusive mode behind.
class FdGuard {
 public:
  explicit FdGuard(int fd) : fd_(fd) {}
  ~FdGuard() {
    if (fd_ >= 0)
      CloseLine(fd_, exclusive_);
  }
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  void MarkExclusive() { exclusive_ = true; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
  bool exclusive_ = false;
};

// Whether another opener holds the line in exclusive mode. Root gets past that mode; ending it
// later would take it from its owner, so such a line counts as busy for everyone.
bool IsHeldExclusively(int fd) {
  int exclusive = 0;
  return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// Discards unread input, and output only while some still waits in the driver: a
// pseudo-terminal hands written bytes straight on to its other end, where discarding would take
// back a frame already sent that the other end has not taken in yet.
int DiscardPending(int fd) {
  if (tcflush(fd, TCIFLUSH) != 0)
    return -1;
  int queued = 0;
  if (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued == 0)
    return 0;
  return tcflush(fd, TCOFLUSH);
}

void ApplyLineSettings(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    Fail(SerialStep::kSetCommState, errno);
  cfmakeraw(&tio);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  tio.c_iflag |= IGNBRK;
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, B9600) != 0 || cfsetospeed(&tio, B9600) != 0) {
    Fail(SerialStep::kSetCommState, errno);
  }
  if (tcsetattr(fd, TCSANOW, &tio) != 0)
    Fail(SerialStep::kSetCommState, errno);
}

}  // namespace

SerialDevice::SerialDevice(const std::string& path, const DeviceRoots& roots) {
  if (path.empty())  // the resolver's answer for a name that names no device
    Fail(SerialStep::kOpen, ENOENT);
  // Decided before opening: opening a console could already disturb it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    Fail(SerialStep::kOpen, errno);
  if (S_ISCHR(info.st_mode) && IsConsoleDevice(info.st_rdev, roots)) {
    // Refused as busy, as the port of another program: only the kind tells the two apart.
    throw SerialPortError(SerialStep::kOpen, EBUSY, SerialErrorKind::kConsole);
  }
  // Also decided before opening: opening raises the modem lines of a port another program uses.
  if (FindLockHolder(path, roots))
    Fail(SerialStep::kOpen, EBUSY);

  const int raw = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (raw < 0)
    Fail(SerialStep::kOpen, errno);
  FdGuard guard(raw);
  if (IsHeldExclusively(raw))
    Fail(SerialStep::kOpen, EBUSY);

  // The lock binds every opener, root included; TIOCEXCL also stops openers that never lock.
  if (flock(raw, LOCK_EX | LOCK_NB) != 0)
    Fail(SerialStep::kOpen, errno);
  // Taken under the flock, so no other port of this process holds the device; a failure further
  // on removes the file again with the member.
  lock_ = PortLockFile(path, roots.lockDirs);
  ApplyLineSettings(raw);
  if (ioctl(raw, TIOCEXCL) != 0)
    Fail(SerialStep::kOpen, errno);
  guard.MarkExclusive();

  const int lines = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(raw, TIOCMBIC, &lines) != 0 && !IsNoModemLines(errno)) {
    Fail(SerialStep::kSetCommState, errno);
  }
  if (tcflush(raw, TCIFLUSH) != 0)
    Fail(SerialStep::kPurgeComm, errno);

  fd_ = guard.Release();
}

SerialDevice::~SerialDevice() {
  if (fd_ < 0)
    return;
  DiscardPending(fd_);
  Release();
}

void SerialDevice::Close() {
  if (fd_ < 0)
    return;
  // EIO: the line has hung up (adapter unplugged, other end gone); nothing is left to discard.
  if (DiscardPending(fd_) != 0 && errno != EIO)
    Fail(SerialStep::kPurgeComm, errno);
  Release();
}

void SerialDevice::Release() noexcept {
  CloseLine(fd_, true);
  fd_ = -1;
  lock_.Release();
}

std::int64_t SerialDevice::Write(std::string_view bytes) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size == 0 || fd_ < 0)
    return 0;
  const std::int64_t deadline = NowNs() + (kWriteMsPerByte * size + kWriteMsConstant) * kNsPerMs;
  const char* data = bytes.data();
  std::int64_t written = 0;
  while (written < size) {
    const short ready = WaitForRoom(deadline);
    if (ready == 0)
      break;
    const ssize_t n = ::write(fd_, data + written, size_t(size - written));
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno != EAGAIN)
      Fail(SerialStep::kWriteFile, errno);
    // Nothing taken: a hang-up that the write does not name brings no room; otherwise wait on.
    if ((ready & POLLOUT) == 0 || MsUntil(deadline) == 0)
      break;
    const timespec step{0, long(kDrainStepNs)};
    nanosleep(&step, nullptr);
  }
  if (written > 0)
    WaitUntilSent(deadline);
  return written;
}

// Waits until the line has room or the deadline passes; returns poll's events, 0 when the time
// ran out. Writing only on POLLOUT keeps a frame whole: the tty layer reports it while fewer than
// 256 bytes wait and the driver has room, so a serial driver has kilobytes free and a
// pseudo-terminal can take a whole new buffer. Written blind, a frame can fill the last few bytes
// of a pseudo-terminal's buffer and lose the rest.
short SerialDevice::WaitForRoom(std::int64_t deadlineNs) const {
  for (;;) {
    pollfd out{fd_, POLLOUT, 0};
    const int n = poll(&out, 1, MsUntil(deadlineNs));
    if (n > 0)
      return out.revents;
    if (n == 0)
      return 0;
    if (errno != EINTR)
      Fail(SerialStep::kWriteFile, errno);
  }
}

// Waits until the driver's queue and the transmitter are empty or the deadline passes; a device
// that cannot tell counts as empty. Checks first, so a queue already empty costs no sleep.
bool SerialDevice::WaitUntilSent(std::int64_t deadlineNs) const {
  for (;;) {
    int queued = 0;
    if (ioctl(fd_, TIOCOUTQ, &queued) != 0)
      queued = 0;
    bool transmitterEmpty = true;
#ifdef TIOCSERGETLSR
    unsigned lsr = 0;
    if (queued == 0 && ioctl(fd_, TIOCSERGETLSR, &lsr) == 0) {
      transmitterEmpty = (lsr & TIOCSER_TEMT) != 0;
    }
#endif
    if (queued == 0 && transmitterEmpty)
      return true;
    const std::int64_t left = deadlineNs - NowNs();
    if (left <= 0)
      return false;
    const timespec step{0, long(std::min(left, kDrainStepNs))};
    nanosleep(&step, nullptr);
  }
}
