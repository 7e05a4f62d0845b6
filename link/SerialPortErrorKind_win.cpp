// What GetLastError() and Winsock's codes mean for the serial steps, on a local device and on a
// network line.
#include "link/SerialPortError.h"

#include <windows.h>
#include <winsock2.h>

namespace {

// A device that has gone away under an open handle (a USB adapter unplugged).
bool IsHangUp(int code) {
  switch (code) {
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
      return true;
    default:
      return false;
  }
}

SerialErrorKind OpenKind(int code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:  // also an ill-formed network port name
    case ERROR_BAD_UNIT:
    case ERROR_DEVICE_NOT_CONNECTED:
      return SerialErrorKind::kMissing;
    // Windows refuses a second opener of a COM port with "access denied".
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return SerialErrorKind::kBusy;
    case ERROR_PRIVILEGE_NOT_HELD:
      return SerialErrorKind::kNoPermission;
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA:
    case WSATRY_AGAIN:
      return SerialErrorKind::kHostUnknown;
    case WSAECONNREFUSED:
      return SerialErrorKind::kRefused;
    default:
      return SerialErrorKind::kOther;
  }
}

}  // namespace

// The medium changes nothing here: Winsock's codes differ from the device's.
SerialErrorKind SerialErrorKindOf(std::string_view step, int code, PortMedium /*medium*/) {
  if (code <= 0)
    return SerialErrorKind::kOther;
  // The network line's own codes mean the same after any step.
  switch (code) {
    case WSAETIMEDOUT:
    case ERROR_TIMEOUT:
    case ERROR_SEM_TIMEOUT:
      return SerialErrorKind::kStalled;
    case ERROR_INVALID_DATA:
    case WSAEPROTONOSUPPORT:
      return SerialErrorKind::kProtocol;
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAENETRESET:
      return SerialErrorKind::kLineGone;
    default:
      break;
  }
  if (step == SerialStep::kOpen)
    return OpenKind(code);
  if (IsHangUp(code))
    return SerialErrorKind::kLineGone;
  // Any other failure of a settings step is the device's refusal of them.
  return step == SerialStep::kWriteFile || step == SerialStep::kPortNotOpen
             ? SerialErrorKind::kOther
             : SerialErrorKind::kRefused;
}
