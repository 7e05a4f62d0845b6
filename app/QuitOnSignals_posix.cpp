#include "QuitOnSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The handler may only write: the event loop reads the signal's number from the other end.
int wakeFds[2] = {-1, -1};

void OnSignal(int signal) {
  const int saved = errno;
  const char number = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &number, 1);
  errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> beforeQuit)
    : beforeQuit_(std::move(beforeQuit)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
    throw std::runtime_error("socketpair failed");
  notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Quit(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals)
    ::sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
  for (const int signal : kSignals)
    ::signal(signal, SIG_DFL);
  delete notifier_;
  ::close(wakeFds[0]);
  ::close(wakeFds[1]);
  wakeFds[0] = wakeFds[1] = -1;
}

void QuitOnSignals::Quit() {
  char number = 0;
  while (::read(wakeFds[1], &number, 1) == 1) {
    if (received_ == 0)
      received_ = number;
  }
  if (beforeQuit_)
    beforeQuit_();
  // Closing the windows also ends a message box's own loop; the main loop then returns.
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}
