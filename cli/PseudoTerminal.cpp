#include "cli/PseudoTerminal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <system_error>

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0)
    Fail("posix_openpt");
  // Read only when poll() says so, and never wait in read() itself.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  char name[128] = {};
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name)) {
    const int error = errno;
    ::close(master_);
    errno = error;
    Fail("pseudo-terminal");
  }
  slavePath_ = name;
  // Held for the whole run: a line whose last opener closes hangs up, and exclusive use left
  // behind can only be ended through an opening made before it.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) {
    const int error = errno;
    ::close(master_);
    errno = error;
    Fail(name);
  }
  MakeRaw();
  // Added after this process's own opening, so only other programs' openings count.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ >= 0 && inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
}

PseudoTerminal::~PseudoTerminal() {
  if (watch_ >= 0)
    ::close(watch_);
  ::close(slave_);
  ::close(master_);
}

std::string PseudoTerminal::Read() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n >= 0)
      return std::string(buffer, std::size_t(n));
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN)
      return {};
    Fail("reading the line");
  }
}

void PseudoTerminal::NoteOpeners() noexcept {
  if (watch_ < 0)
    return;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN)
        ++openers_;
      if ((event->mask & IN_CLOSE) && openers_ > 0)
        --openers_;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  if (openers_ > 0)
    return;
  int exclusive = 0;
  if (ioctl(slave_, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
    ioctl(slave_, TIOCNXCL);
  MakeRaw();
}

void PseudoTerminal::MakeRaw() noexcept {
  termios tio{};
  if (tcgetattr(slave_, &tio) != 0)
    return;
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tcsetattr(slave_, TCSANOW, &tio);
}
