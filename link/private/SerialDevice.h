#pragma once

#include "link/DeviceRoots.h"
#include "link/private/PortLine.h"

#ifndef _WIN32
#include "link/PortLock.h"
#endif

#include <cstdint>
#include <string>
#include <string_view>

// One open serial device: exclusive, raw 9600 8N1, no handshake, DTR and RTS off. Only sends. On
// POSIX exclusive through flock, exclusive mode and a UUCP lock file; on Windows through the
// device's own refusal of a second opener.
class SerialDevice : public PortLine {
 public:
  // Opens the device at path; roots tell where the consoles are listed and where lock files live.
  // Throws SerialPortError ("Unable to open com port", "SetupComm function failed", "SetCommState
  // function failed", "SetCommTimeouts failed", "PurgeComm function failed") with the system's
  // error code; nothing stays open, locked or exclusive then. On POSIX a console, a line in another
  // opener's exclusive use and a device that a live process's lock file names are refused as busy
  // (EBUSY; the console's kind is SerialErrorKind::kConsole); an empty path is a missing device
  // (error 2 on both systems).
  explicit SerialDevice(const std::string& path, const DeviceRoots& roots = {});
  // Ends exclusive use, closes the device and removes the lock file if still open, discarding
  // pending transfers; never throws.
  ~SerialDevice() override;
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Discards pending transfers, ends exclusive use, closes the device and removes the lock file.
  // Throws SerialPortError "PurgeComm function failed" and stays open when the discarding fails; a
  // device that has gone away closes all the same.
  void Close() override;

  // Writes bytes within 100 ms per byte + 1000 ms and returns the count written; a line that takes
  // nothing in that time gives 0 and raises nothing. On POSIX it writes once the line has room and
  // waits until the bytes have left, so a frame goes out whole or not at all (a string longer than
  // the driver takes at once can end short); on Windows it is one write request bounded by the
  // device's write time-outs. Throws SerialPortError "WriteFile function failed" with the error
  // code when the system fails the write.
  std::int64_t Write(std::string_view bytes) override;

 private:
  void Release() noexcept;

#ifdef _WIN32
  void* handle_ = nullptr;  // the device's HANDLE; <windows.h> stays out of this header
#else
  short WaitForRoom(std::int64_t deadlineNs) const;
  bool WaitUntilSent(std::int64_t deadlineNs) const;

  int fd_ = -1;
  PortLockFile lock_;
#endif
};
