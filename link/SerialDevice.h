#pragma once

#include "PortLock.h"
#include "TtyRoots.h"

#include <cstdint>
#include <string>
#include <string_view>

// One open serial device: exclusive (flock, exclusive mode and a UUCP lock file), raw 9600 8N1, no
// handshake, DTR and RTS off. Only sends.
class SerialDevice {
 public:
  // Opens the device at path; roots tell where the consoles are listed and where lock files live.
  // Throws SerialPortError ("Unable to open com port", "SetCommState function failed", "PurgeComm
  // function failed") with the system's error code; nothing stays open, locked or exclusive then.
  // A console, a line in another opener's exclusive use and a device that a live process's lock
  // file names are refused as busy (EBUSY).
  explicit SerialDevice(const std::string& path, const TtyRoots& roots = {});
  // Ends exclusive use, closes the device and removes the lock file if still open, discarding
  // pending transfers; never throws.
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Discards pending transfers, ends exclusive use, closes the device and removes the lock file.
  // Throws SerialPortError "PurgeComm function failed" and stays open when the discarding fails; a
  // device that has gone away closes all the same.
  void Close();

  // Writes bytes once the line has room for them and waits until they have left the device, both
  // within 100 ms per byte + 1000 ms; returns the count written: 0 when no room came in time, so a
  // frame goes out whole or not at all (a string longer than the driver takes at once can end
  // short). Throws SerialPortError "WriteFile function failed" with the error code when the system
  // fails the write.
  std::int64_t Write(std::string_view bytes);

 private:
  void Release() noexcept;
  short WaitForRoom(std::int64_t deadlineNs) const;
  bool WaitUntilSent(std::int64_t deadlineNs) const;

  int fd_ = -1;
  PortLockFile lock_;
};
