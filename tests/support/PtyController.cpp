/*
 * Wraps a pseudo-terminal pair. The constructor opens the master, unlocks it and opens the slave
 * by its name, then makes both ends raw; on any failure it closes what it opened before throwing.
 * Read and ReadAll poll the master and read what the program wrote, while Send writes the
 * controller's answers to the master. FillLine and QueueFiller write 0xAA filler through the held
 * slave, so the master's queue fills as if the program had written. After CloseMaster sets master_
 * to -1, Read and ReadAll return empty and Send throws. The destructor removes each symlink made
 * by LinkAt and closes both descriptors.
 */
#include "tests/support/PtyController.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  // It reads errno when called, so callers that close a descriptor first restore errno before
  // calling it.
  throw std::runtime_error(what + ": " + strerror(errno));
}

void MakeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    Fail("tcgetattr");
  cfmakeraw(&tio);
  // cfmakeraw turns off echo, line editing and character translation; CLOCAL ignores the modem
  // lines and CREAD keeps the receiver on.
  tio.c_cflag |= CLOCAL | CREAD;
  if (tcsetattr(fd, TCSANOW, &tio) != 0)
    Fail("tcsetattr");
}

// Waits up to timeoutMs for fd to become ready for events; false on timeout or a hang-up alone.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR)
      continue;
    // A hang-up alone makes n positive but sets none of the requested bits in revents, so it
    // counts as not ready.
    return n > 0 && (p.revents & events) != 0;
  }
}

}  // namespace

PtyController::PtyController() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0)
    Fail("posix_openpt");
  char name[128] = {};
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name)) {
    // close may overwrite errno, so the error is kept and restored for Fail's message.
    const int error = errno;
    ::close(master_);
    errno = error;
    Fail("pseudo-terminal slave");
  }
  slavePath_ = name;
  // O_NONBLOCK on the slave makes FillLine's writes return EAGAIN instead of blocking once the
  // queue is full.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) {
    const int error = errno;
    ::close(master_);
    errno = error;
    Fail("open " + slavePath_);
  }
  // The slave's settings decide how the program's bytes are processed; the master is raw from
  // birth, but say so anyway.
  try {
    MakeRaw(slave_);
    MakeRaw(master_);
  } catch (...) {
    ::close(slave_);
    ::close(master_);
    throw;
  }
}

PtyController::~PtyController() {
  for (const std::string& link : links_)
    ::unlink(link.c_str());
  if (slave_ >= 0)
    ::close(slave_);
  if (master_ >= 0)
    ::close(master_);
}

std::string PtyController::Read(std::size_t expected, int timeoutMs) {
  std::string bytes;
  if (master_ < 0)
    return bytes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  while (bytes.size() < expected) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each poll gets only the time left, so the whole call stays within timeoutMs; with 2000 ms
    // and 1500 ms already spent, poll waits at most 500 ms.
    if (left.count() <= 0 || !WaitFor(master_, POLLIN, int(left.count())))
      break;
    // Reading no more than is still expected leaves any later bytes for the next call.
    const std::size_t want = std::min(expected - bytes.size(), sizeof buffer);
    const ssize_t n = ::read(master_, buffer, want);
    if (n > 0)
      bytes.append(buffer, std::size_t(n));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
      break;
  }
  return bytes;
}

std::string PtyController::ReadAll(int quietMs) {
  std::string bytes;
  if (master_ < 0)
    return bytes;
  char buffer[4096];
  // Each arrival restarts the quietMs wait, so the call returns only after a gap of quietMs, at
  // end of file, or on an error.
  while (WaitFor(master_, POLLIN, quietMs)) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0)
      bytes.append(buffer, std::size_t(n));
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
      break;
  }
  return bytes;
}

void PtyController::Send(std::string_view bytes) {
  std::size_t sent = 0;
  // A partial write resumes at sent, and EINTR or EAGAIN simply retries.
  while (sent < bytes.size()) {
    if (master_ < 0)
      throw std::runtime_error("Send after CloseMaster");
    const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += std::size_t(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      Fail("write to master");
    }
  }
}

std::size_t PtyController::FillLine() {
  // The master keeps pulling from its queue for a moment after the first refusal; the line is
  // full once it has refused for a quiet spell.
  constexpr int kQuietMs = 200;
  const std::string chunk(4096, '\xAA');
  std::size_t filled = 0;
  // The inner loop writes 4096-byte chunks until EAGAIN; the outer loop waits up to 200 ms for
  // room and repeats while room appears.
  do {
    for (;;) {
      const ssize_t n = ::write(slave_, chunk.data(), chunk.size());
      if (n > 0) {
        filled += std::size_t(n);
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else if (n == 0 || errno != EINTR) {
        return filled;
      }
    }
  } while (WaitFor(slave_, POLLOUT, kQuietMs));
  return filled;
}

std::size_t PtyController::QueueFiller(std::size_t count) {
  constexpr int kWaitMs = 2000;
  if (!WaitFor(slave_, POLLOUT, kWaitMs))
    return 0;
  const std::string filler(count, '\xAA');
  // One write on the non-blocking slave may still take fewer than count bytes, and the return
  // reports how many it took.
  const ssize_t n = ::write(slave_, filler.data(), filler.size());
  return n > 0 ? std::size_t(n) : 0;
}

void PtyController::CloseMaster() {
  if (master_ >= 0)
    ::close(master_);
  // Setting -1 even when the master is already closed makes a second call and the destructor skip
  // it.
  master_ = -1;
}

void PtyController::LinkAt(const std::string& linkPath) {
  if (::symlink(slavePath_.c_str(), linkPath.c_str()) != 0)
    Fail("symlink " + linkPath);
  // The path is recorded only after symlink succeeds, so the destructor unlinks only links this
  // object made.
  links_.push_back(linkPath);
}
