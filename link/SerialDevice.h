#pragma once

#include "TtyRoots.h"

#include <QByteArrayView>

#include <string>

// One open serial device: exclusive, raw 9600 8N1, no handshake, DTR and RTS off. Only sends.
class SerialDevice {
 public:
  // Opens the device at path; roots tell where the consoles are listed. Throws EComPort
  // ("Unable to open com port", "SetCommState function failed", "PurgeComm function failed") with
  // the system's error code; nothing stays open, locked or exclusive then. A console and a line in
  // another opener's exclusive use are refused as busy.
  explicit SerialDevice(const std::string& path, const TtyRoots& roots = {});
  // Ends exclusive use and closes the device if still open, discarding pending transfers; never
  // throws.
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Discards pending transfers, ends exclusive use and closes the device. Throws EComPort
  // "PurgeComm function failed" and stays open when the discarding fails; a device that has gone
  // away closes all the same.
  void Close();

  // Writes bytes and waits until they have left the device, both within 100 ms per byte +
  // 1000 ms; returns the count written (short when the time ran out). Throws EComPort
  // "WriteFile function failed" with the error code when the system fails the write.
  qint64 Write(QByteArrayView bytes);

 private:
  void Release() noexcept;
  bool WaitUntilSent(qint64 deadlineNs) const;

  int fd_ = -1;
};
