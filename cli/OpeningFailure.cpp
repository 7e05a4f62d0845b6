#include "cli/OpeningFailure.h"

#include "cmdline/ExitStatus.h"
#include "link/SerialPortError.h"

#include <cstring>

Failure OpeningFailure(const QString& port, const std::string& device,
                       const SerialPortError& error) {
  const QString where = QString::fromStdString(device) == port
                            ? port
                            : QStringLiteral("%1 (%2)").arg(port, QString::fromStdString(device));
  const QString detail = QString::fromStdString(error.what());
  if (error.Step() != SerialStep::kOpen) {
    return {QStringLiteral("port %1 refuses the line settings [%2]").arg(where, detail),
            kExitUnavailable};
  }
  switch (error.Kind()) {
    case SerialErrorKind::kBusy:
    case SerialErrorKind::kConsole:  // refused as a port in use, as Orvix refuses it
      return {QStringLiteral("port %1 is busy: another program holds it [%2]").arg(where, detail),
              kExitUnavailable};
    case SerialErrorKind::kNoPermission:
      return {QStringLiteral("no permission to open port %1 (for a serial port: join the group "
                             "dialout, then log in again) [%2]")
                  .arg(where, detail),
              kExitNoPermission};
    case SerialErrorKind::kMissing:
      return {QStringLiteral("port %1 does not exist [%2]").arg(where, detail), kExitUnavailable};
    case SerialErrorKind::kHostUnknown:
      return {QStringLiteral("the host of port %1 has no address [%2]").arg(where, detail),
              kExitUnavailable};
    default:
      return {QStringLiteral("cannot open port %1: %2 [%3]")
                  .arg(where, QString::fromLocal8Bit(std::strerror(error.Code())), detail),
              kExitUnavailable};
  }
}
