#include "link/private/SerialDevice.h"

#include "link/SerialPortError.h"
#include "link/WideText_win.h"

#include <windows.h>

#include <utility>

namespace {

constexpr DWORD kQueueBytes = 1024;  // input and output buffers
constexpr DWORD kWriteMsPerByte = 100;
constexpr DWORD kWriteMsConstant = 1000;
constexpr DWORD kAbortTransfers = PURGE_TXABORT | PURGE_RXABORT;
constexpr DWORD kDiscardQueues = PURGE_TXCLEAR | PURGE_RXCLEAR;

[[noreturn]] void Fail(const char* step, DWORD error) {
  throw SerialPortError(step, static_cast<int>(error));
}

HANDLE AsHandle(void* handle) {
  return static_cast<HANDLE>(handle);
}

// Closes the device unless released, so a failed opening leaves nothing open.
class HandleGuard {
 public:
  explicit HandleGuard(HANDLE handle) : handle_(handle) {}
  ~HandleGuard() {
    if (handle_ != nullptr)
      CloseHandle(handle_);
  }
  HandleGuard(const HandleGuard&) = delete;
  HandleGuard& operator=(const HandleGuard&) = delete;
  HANDLE Get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

// 9600 8N1 with no handshake of any kind, DTR and RTS held off, every byte passed as it is. The
// XON/XOFF characters and limits are set though unused, as drivers check them.
DCB LineSettings() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = CBR_9600;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = FALSE;
  dcb.XonLim = kQueueBytes / 4;
  dcb.XoffLim = kQueueBytes / 4;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

// A read returns at once with what has come (never used: the port only sends); a write ends after
// 100 ms per byte + 1000 ms.
COMMTIMEOUTS TimeOuts() {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.WriteTotalTimeoutMultiplier = kWriteMsPerByte;
  timeouts.WriteTotalTimeoutConstant = kWriteMsConstant;
  return timeouts;
}

// An event for one overlapped request, closed with it.
class RequestEvent {
 public:
  RequestEvent() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~RequestEvent() {
    if (event_ != nullptr)
      CloseHandle(event_);
  }
  RequestEvent(const RequestEvent&) = delete;
  RequestEvent& operator=(const RequestEvent&) = delete;
  HANDLE Get() const { return event_; }

 private:
  HANDLE event_;
};

}  // namespace

SerialDevice::SerialDevice(const std::string& path, const DeviceRoots&) {
  if (path.empty())  // the resolver's answer for a name that names no device
    Fail(SerialStep::kOpen, ERROR_FILE_NOT_FOUND);
  // No sharing: the driver refuses every other opener while this handle lives.
  HandleGuard device(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  if (device.Get() == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    device.Release();
    Fail(SerialStep::kOpen, error);
  }
  if (!SetupComm(device.Get(), kQueueBytes, kQueueBytes))
    Fail(SerialStep::kSetupComm, GetLastError());
  DCB dcb = LineSettings();
  if (!SetCommState(device.Get(), &dcb))
    Fail(SerialStep::kSetCommState, GetLastError());
  COMMTIMEOUTS timeouts = TimeOuts();
  if (!SetCommTimeouts(device.Get(), &timeouts))
    Fail(SerialStep::kSetCommTimeouts, GetLastError());
  handle_ = device.Release();
}

SerialDevice::~SerialDevice() {
  if (handle_ == nullptr)
    return;
  PurgeComm(AsHandle(handle_), kAbortTransfers);
  Release();
}

void SerialDevice::Close() {
  if (handle_ == nullptr)
    return;
  if (!PurgeComm(AsHandle(handle_), kAbortTransfers))
    Fail(SerialStep::kPurgeComm, GetLastError());
  Release();
}

void SerialDevice::Release() noexcept {
  // Whatever is still queued either way (unsent output, unread input) is dropped with the handle.
  PurgeComm(AsHandle(handle_), kDiscardQueues);
  CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
}

std::int64_t SerialDevice::Write(std::string_view bytes) {
  if (bytes.empty() || handle_ == nullptr)
    return 0;
  const HANDLE device = AsHandle(handle_);
  // One request takes at most MAXDWORD bytes; the count returned says how many went.
  const DWORD size = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
  RequestEvent done;
  if (done.Get() == nullptr)
    Fail(SerialStep::kWriteFile, GetLastError());
  OVERLAPPED request{};
  request.hEvent = done.Get();
  if (!WriteFile(device, bytes.data(), size, nullptr, &request)) {
    const DWORD error = GetLastError();
    if (error != ERROR_IO_PENDING)
      Fail(SerialStep::kWriteFile, error);
  }
  // No time limit of our own: the write time-outs end the request.
  DWORD written = 0;
  if (!GetOverlappedResult(device, &request, &written, TRUE)) {
    const DWORD error = GetLastError();
    // Windows completes a timed-out write as a success with the bytes sent so far; Wine fails it
    // with ERROR_TIMEOUT. Either way the time limit cut it short, which raises nothing.
    if (error != ERROR_TIMEOUT)
      Fail(SerialStep::kWriteFile, error);
  }
  return written;
}
