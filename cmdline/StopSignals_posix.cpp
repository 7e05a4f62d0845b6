/*
 * Catches SIGINT, SIGTERM and SIGHUP with a handler that records the first signal and writes a
 * byte to a non-blocking pipe, so that poll on the read end wakes up. The constructor makes the
 * pipe and installs the handler, Sleep polls the read end until a deadline on the monotonic clock
 * or a recorded signal, and the destructor restores default handling before closing both ends. The
 * handler and the object share the file-scope receivedSignal and wakeFd.
 */
#include "cmdline/StopSignals.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but these.
volatile sig_atomic_t receivedSignal = 0;
int wakeFd = -1;

void OnStop(int signal) {
  if (receivedSignal == 0)
    receivedSignal = signal;
  // errno is saved and put back, so the write cannot change it for the code that the signal
  // interrupted.
  const int saved = errno;
  const char byte = 1;
  const ssize_t ignored = ::write(wakeFd, &byte, 1);
  (void)ignored;
  errno = saved;
}

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

StopSignals::StopSignals(bool restartCalls) {
  int fds[2];
  // O_NONBLOCK keeps the handler's write from blocking once the pipe is full.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe");
  readFd_ = fds[0];
  wakeFd = fds[1];
  receivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restartCalls ? SA_RESTART : 0;
  for (const int signal : kStopSignals)
    sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
  for (const int signal : kStopSignals)
    ::signal(signal, SIG_DFL);
  ::close(wakeFd);
  ::close(readFd_);
  wakeFd = -1;
}

int StopSignals::Received() const noexcept {
  return receivedSignal;
}

bool StopSignals::Sleep(int ms) const noexcept {
  const std::int64_t deadline = NowMs() + ms;
  for (;;) {
    if (receivedSignal != 0)
      return false;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0)
      return true;
    pollfd wake{readFd_, POLLIN, 0};
    ::poll(&wake, 1, int(left));
  }
}

std::string StopSignals::NameOf(int signal) {
  return strsignal(signal);
}
