#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// Ends the program in an orderly way on SIGTERM, SIGINT and SIGHUP: the windows close and are
// destroyed, so an open port is let go (exclusive use ended, lock file removed) as on a normal
// exit. One per process, made after the application object.
class QuitOnSignals : public QObject {
 public:
  // Catches the three signals from now on; beforeQuit runs first when one comes. Throws
  // std::runtime_error when the system refuses.
  explicit QuitOnSignals(std::function<void()> beforeQuit = {});
  // Gives the three signals back their default action. Never throws.
  ~QuitOnSignals() override;
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  // Returns the signal that asked the program to end, 0 while none has.
  int Received() const noexcept { return received_; }

 private:
  void Quit();

  struct Catcher;  // the system's signal catcher, none where there are no signals
  std::function<void()> beforeQuit_;
  std::unique_ptr<Catcher> catcher_;
  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
};
