#include "OpeningFailure.h"

#include "NetworkPortName.h"
#include "SerialPortError.h"
#include "TcpSocket.h"

#include <errno.h>
#include <string.h>
#include <sysexits.h>

#include <string_view>

Failure OpeningFailure(const QString& port, const std::string& device,
                       const SerialPortError& error) {
  const QString where = QString::fromStdString(device) == port
                            ? port
                            : QStringLiteral("%1 (%2)").arg(port, QString::fromStdString(device));
  const QString detail = QString::fromStdString(error.what());
  if (!std::string_view(error.what()).starts_with(SerialStep::kOpen)) {
    return {QStringLiteral("port %1 refuses the line settings [%2]").arg(where, detail),
            EX_UNAVAILABLE};
  }
  // A network name resolves to no device: "missing" there means the host has no address.
  if (IsNetworkPortName(port.toStdString()) && error.Code() == NetError::NameNotFound()) {
    return {QStringLiteral("the host of port %1 has no address [%2]").arg(where, detail),
            EX_UNAVAILABLE};
  }
  switch (error.Code()) {
    case EBUSY:
    case EWOULDBLOCK:  // another opener's flock
      return {QStringLiteral("port %1 is busy: another program holds it [%2]").arg(where, detail),
              EX_UNAVAILABLE};
    case EACCES:
    case EPERM:
      return {QStringLiteral("no permission to open port %1 (for a serial port: join the group "
                             "dialout, then log in again) [%2]")
                  .arg(where, detail),
              EX_NOPERM};
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
      return {QStringLiteral("port %1 does not exist [%2]").arg(where, detail), EX_UNAVAILABLE};
    default:
      return {QStringLiteral("cannot open port %1: %2 [%3]")
                  .arg(where, QString::fromLocal8Bit(strerror(error.Code())), detail),
              EX_UNAVAILABLE};
  }
}
