#include "cmdline/StopSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <system_error>

namespace {

// The console's handler runs on a thread of its own and can reach nothing but these.
std::atomic<int> receivedSignal{0};
HANDLE wakeEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
      signal = SIGINT;
      break;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      signal = SIGTERM;
      break;
    default:
      return FALSE;
  }
  int none = 0;
  receivedSignal.compare_exchange_strong(none, signal);
  SetEvent(wakeEvent);
  // The process goes on, to let go of its port.
  return TRUE;
}

}  // namespace

StopSignals::StopSignals(bool) {
  wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (wakeEvent == nullptr)
    throw std::system_error(int(GetLastError()), std::system_category(), "CreateEvent");
  receivedSignal = 0;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  CloseHandle(wakeEvent);
  wakeEvent = nullptr;
}

int StopSignals::Received() const noexcept {
  return receivedSignal;
}

bool StopSignals::Sleep(int ms) const noexcept {
  if (receivedSignal != 0)
    return false;
  WaitForSingleObject(wakeEvent, DWORD(ms));
  return receivedSignal == 0;
}

std::string StopSignals::NameOf(int signal) {
  return signal == SIGINT ? "Ctrl+C" : "a request to end (Ctrl+Break or the console's closing)";
}
