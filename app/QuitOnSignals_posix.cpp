#include "app/QuitOnSignals.h"

#include "cmdline/StopSignals.h"

#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <utility>

struct QuitOnSignals::Catcher {
  StopSignals stop{true};  // the event loop's calls resume after a signal
};

QuitOnSignals::QuitOnSignals(std::function<void()> beforeQuit)
    : beforeQuit_(std::move(beforeQuit)), catcher_(std::make_unique<Catcher>()) {
  notifier_ = new QSocketNotifier(catcher_->stop.Fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Quit(); });
}

QuitOnSignals::~QuitOnSignals() {
  delete notifier_;  // before the descriptor it watches goes
}

void QuitOnSignals::Quit() {
  char wake[16];
  while (::read(catcher_->stop.Fd(), wake, sizeof wake) > 0) {
  }
  received_ = catcher_->stop.Received();
  if (beforeQuit_)
    beforeQuit_();
  // Closing the windows also ends a message box's own loop; the main loop then returns.
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}
