#pragma once

#include "link/DeviceRoots.h"
#include "link/SerialPortError.h"

#include <QString>

#include <optional>

// Why a port did not open, as far as the system tells.
struct OpenFailure {
  QString port;    // the port name ("COM1")
  QString device;  // the device it names ("/dev/ttyS0"); empty when it names none
  SerialErrorKind kind = SerialErrorKind::kOther;  // what the failure means
  QString message;                                 // the serial layer's own message
  // The process holding the port through a lock file, when one does: its id and command name.
  std::optional<std::pair<long, QString>> holder;
  // The group that owns the device; empty when unknown.
  QString deviceGroup;
};

// Returns what is known about why opening port (at device) failed with error: the holder from the
// lock files in roots and the device's group. Never throws but for lack of memory.
OpenFailure DescribeOpenFailure(const QString& port, const QString& device,
                                const SerialPortError& error, const DeviceRoots& roots);

// Returns the cause in the operator's words, worded from its kind, with the port: the machine's
// console, busy (and by which process), no permission (with the group to join, or a udev rule when
// only root may open it), no such device, a network fault for a network port, or the serial
// layer's message. Never throws but for lack of memory.
QString OpenFailureText(const OpenFailure& failure);
