#pragma once

#include <string>

// Catches the requests to stop a program (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl+C, Ctrl+Break
// and the console's closing, as SIGINT and SIGTERM) for as long as it lives, so the program can
// let go of its port or link first. One at a time in a process.
class StopSignals {
 public:
  // Installs the handlers; with restartCalls, a system call the signal interrupts resumes instead
  // of failing with EINTR. Throws std::system_error when the system refuses.
  explicit StopSignals(bool restartCalls = false);
  // Restores the default handling. Never throws.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Returns a descriptor that becomes readable once a stop signal has come, for poll(); -1 on
  // Windows, which waits with Sleep.
  int Fd() const noexcept { return readFd_; }
  // Returns the first stop signal that came; 0 while none has. Never throws.
  int Received() const noexcept;
  // Waits ms milliseconds or until a stop signal comes; returns false when one came. Never
  // throws.
  bool Sleep(int ms) const noexcept;
  // Returns the signal's name for messages ("Interrupt", "Terminated"). Never throws but for lack
  // of memory.
  static std::string NameOf(int signal);

 private:
  int readFd_ = -1;
};
