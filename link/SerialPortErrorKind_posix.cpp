// What errno means for the serial steps, on a local device and on a network line.
#include "link/SerialPortError.h"

#include <cerrno>

namespace {

// A line that has hung up: adapter unplugged, pseudo-terminal's other end closed.
bool IsHangUp(int code) {
  return code == EIO || code == ENXIO || code == ENODEV;
}

SerialErrorKind OpenKind(int code, PortMedium medium) {
  const bool network = medium == PortMedium::kNetwork;
  switch (code) {
    case ENOENT:
    case ENODEV:
    case ENOTDIR:
      return SerialErrorKind::kMissing;
    case ENXIO:  // on a network line, a host name without address
      return network ? SerialErrorKind::kHostUnknown : SerialErrorKind::kMissing;
    case EINVAL:  // on a network line, an ill-formed port name
      return network ? SerialErrorKind::kMissing : SerialErrorKind::kOther;
    case EBUSY:
    case EWOULDBLOCK:  // another opener's flock
      return SerialErrorKind::kBusy;
    case EACCES:
    case EPERM:
      return SerialErrorKind::kNoPermission;
    case ECONNREFUSED:
      return SerialErrorKind::kRefused;
    default:
      return SerialErrorKind::kOther;
  }
}

}  // namespace

SerialErrorKind SerialErrorKindOf(std::string_view step, int code, PortMedium medium) {
  if (code <= 0)
    return SerialErrorKind::kOther;
  // The network line's own codes mean the same after any step.
  switch (code) {
    case ETIMEDOUT:
      return SerialErrorKind::kStalled;
    case EPROTO:
    case EPROTONOSUPPORT:
      return SerialErrorKind::kProtocol;
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
      return SerialErrorKind::kLineGone;
    default:
      break;
  }
  if (step == SerialStep::kOpen)
    return OpenKind(code, medium);
  if (IsHangUp(code))
    return SerialErrorKind::kLineGone;
  // Any other failure of a settings step is the device's refusal of them.
  return step == SerialStep::kWriteFile || step == SerialStep::kPortNotOpen
             ? SerialErrorKind::kOther
             : SerialErrorKind::kRefused;
}
