/*
 * Opens a pseudo-terminal pair and plays the controller on its master end while a program uses the
 * slave path as a serial port. The constructor also opens the slave and keeps it for the object's
 * life, makes it raw, and adds an inotify watch so NoteOpeners can count other programs' openings.
 * Reads wait through poll on the non-blocking master with deadlines, while Send loops until every
 * byte is written. FillLine and QueueFiller write from the slave side to clog the line towards the
 * controller, and CloseMaster ends the line while the object lives.
 */
#include "posix/PseudoTerminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

// Throws with the errno left by the call that just failed, so no other system call may come in
// between.
[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Waits up to timeoutMs for fd to become ready for events; false on timeout or a hang-up alone.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = poll(&p, 1, timeoutMs);
    // An interrupted poll is retried with the full timeoutMs, so signals can stretch the wait.
    if (n < 0 && errno == EINTR)
      continue;
    return n > 0 && (p.revents & events) != 0;
  }
}

// Keeps the failed call's errno across close, so the Fail that follows reports the original cause.
void CloseKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps the master from becoming this process's controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0)
    Fail("posix_openpt");
  // Read only when poll() says so, and never wait in read() itself.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  char name[128] = {};
  // grantpt and unlockpt must succeed before the slave can be opened by name.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name)) {
    CloseKeepingErrno(master_);
    Fail("pseudo-terminal");
  }
  slavePath_ = name;
  // Held for the whole run: a line whose last opener closes hangs up, and exclusive use left
  // behind can only be ended through an opening made before it.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) {
    CloseKeepingErrno(master_);
    Fail(slavePath_);
  }
  termios tio{};
  if (tcgetattr(slave_, &tio) != 0) {
    CloseKeepingErrno(slave_);
    CloseKeepingErrno(master_);
    Fail("tcgetattr");
  }
  MakeRaw();
  // Added after this process's own opening, so only other programs' openings count.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without inotify the object still works; WatchFd returns -1 and NoteOpeners does nothing.
  if (watch_ >= 0 && inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
}

PseudoTerminal::~PseudoTerminal() {
  for (const std::string& link : links_)
    ::unlink(link.c_str());
  if (watch_ >= 0)
    ::close(watch_);
  ::close(slave_);
  CloseMaster();
}

std::string PseudoTerminal::TakeAvailable() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    // A read of 0 bytes returns empty, as does EAGAIN when nothing is waiting.
    if (n >= 0)
      return std::string(buffer, std::size_t(n));
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN)
      return {};
    Fail("reading the line");
  }
}

std::string PseudoTerminal::Read(std::size_t expected, int timeoutMs) {
  std::string bytes;
  if (master_ < 0)
    return bytes;
  // One deadline for the whole call, so each wait gets only the time left, e.g. 2000 ms with 1200
  // spent leaves 800.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (bytes.size() < expected) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !WaitFor(master_, POLLIN, int(left.count())))
      break;
    // Never asks for more than expected, so later bytes stay queued for the next call.
    const std::size_t want = std::min(expected - bytes.size(), sizeof buffer);
    const ssize_t n = ::read(master_, buffer, want);
    if (n > 0)
      bytes.append(buffer, std::size_t(n));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
      break;
  }
  return bytes;
}

std::string PseudoTerminal::ReadAll(int quietMs) {
  std::string bytes;
  if (master_ < 0)
    return bytes;
  char buffer[4096];
  // Each wait restarts the quiet period, so a steady trickle keeps this reading as long as it
  // lasts.
  while (WaitFor(master_, POLLIN, quietMs)) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0)
      bytes.append(buffer, std::size_t(n));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
      break;
  }
  return bytes;
}

void PseudoTerminal::Send(std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (master_ < 0) {
      errno = EBADF;
      Fail("sending after the controller's end was closed");
    }
    const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0)
      sent += std::size_t(n);
    else if (n < 0 && errno == EAGAIN)
      WaitFor(master_, POLLOUT, 100);
    else if (n < 0 && errno != EINTR)
      Fail("writing to the line");
  }
}

void PseudoTerminal::NoteOpeners() noexcept {
  if (watch_ < 0)
    return;
  alignas(inotify_event) char buffer[4096];
  // Reads every queued event; each takes its header plus len bytes of name.
  for (ssize_t n; (n = ::read(watch_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN)
        ++openers_;
      // Closes count down only above zero, so the count never goes negative.
      if ((event->mask & IN_CLOSE) && openers_ > 0)
        --openers_;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  if (openers_ > 0)
    return;
  int exclusive = 0;
  // The kept slave descriptor can clear exclusive mode that a program set and never released.
  if (ioctl(slave_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
    ioctl(slave_, TIOCNXCL);
  // A program may have changed the line's settings; raw mode is restored for the next opener.
  MakeRaw();
}

std::size_t PseudoTerminal::FillLine() {
  // The master keeps pulling from its queue for a moment after the first refusal; the line is
  // full once it has refused for a quiet spell.
  constexpr int kQuietMs = 200;
  const std::string chunk(4096, '\xAA');
  std::size_t filled = 0;
  // The inner loop writes until EAGAIN; the outer loop retries while room appears within 200 ms,
  // ending after a full quiet spell without room.
  do {
    for (;;) {
      const ssize_t n = ::write(slave_, chunk.data(), chunk.size());
      if (n > 0) {
        filled += std::size_t(n);
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else if (n == 0 || errno != EINTR) {
        // A zero write or a real error returns the count queued so far.
        return filled;
      }
    }
  } while (WaitFor(slave_, POLLOUT, kQuietMs));
  return filled;
}

std::size_t PseudoTerminal::QueueFiller(std::size_t count) {
  constexpr int kWaitMs = 2000;
  if (!WaitFor(slave_, POLLOUT, kWaitMs))
    return 0;
  const std::string filler(count, '\xAA');
  // One write, not a loop, so the line may take count only in part; the return tells how much.
  const ssize_t n = ::write(slave_, filler.data(), filler.size());
  return n > 0 ? std::size_t(n) : 0;
}

void PseudoTerminal::CloseMaster() noexcept {
  if (master_ >= 0)
    ::close(master_);
  // Setting -1 makes further calls do nothing, and Read and ReadAll then return empty.
  master_ = -1;
}

void PseudoTerminal::LinkAt(const std::string& linkPath) {
  if (::symlink(slavePath_.c_str(), linkPath.c_str()) != 0)
    Fail("symlink " + linkPath);
  // Only links made here are recorded, so the destructor unlinks no path it did not create.
  links_.push_back(linkPath);
}

void PseudoTerminal::MakeRaw() noexcept {
  termios tio{};
  if (tcgetattr(slave_, &tio) != 0)
    return;
  cfmakeraw(&tio);
  // CLOCAL makes the line ignore modem-control signals and CREAD enables receiving.
  tio.c_cflag |= CLOCAL | CREAD;
  tcsetattr(slave_, TCSANOW, &tio);
}
