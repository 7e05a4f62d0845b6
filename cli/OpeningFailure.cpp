/*
 * Turns a failed port opening into the operator's message and exit status. A failure at the line
 * settings, after the port opened, is handled first. An opening failure is worded by its kind,
 * with the error's own text added in brackets.
 */
#include "cli/OpeningFailure.h"

#include "cmdline/ExitStatus.h"
#include "cmdline/Utf8Text.h"
#include "link/SerialPortError.h"

#include <cstring>

Failure OpeningFailure(const std::string& port, const std::string& device,
                       const SerialPortError& error) {
  // The device is shown only when it differs from the name given, as "NAME (DEVICE)".
  const std::string where =
      ValidUtf8(device) == port ? port : port + " (" + ValidUtf8(device) + ")";
  const std::string detail = " [" + ValidUtf8(error.what()) + "]";
  // Any step other than opening is reported as refused line settings, whatever its kind.
  if (error.Step() != SerialStep::kOpen)
    return {"port " + where + " refuses the line settings" + detail, kExitUnavailable};
  switch (error.Kind()) {
    case SerialErrorKind::kBusy:
    case SerialErrorKind::kConsole:  // refused as a port in use, as Orvix refuses it
      return {"port " + where + " is busy: another program holds it" + detail, kExitUnavailable};
    case SerialErrorKind::kNoPermission:
      return {"no permission to open port " + where +
                  " (for a serial port: join the group dialout, then log in again)" + detail,
              kExitNoPermission};
    case SerialErrorKind::kMissing:
      return {"port " + where + " does not exist" + detail, kExitUnavailable};
    case SerialErrorKind::kHostUnknown:
      return {"the host of port " + where + " has no address" + detail, kExitUnavailable};
    // Other kinds are worded from the system's text for the error code.
    default:
      return {"cannot open port " + where + ": " + ValidUtf8(std::strerror(error.Code())) + detail,
              kExitUnavailable};
  }
}
