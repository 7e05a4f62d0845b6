/*
 * Builds the message from the step text and any positive code, and classifies the kind through
 * SerialErrorKindOf as a local device; OnNetwork reclassifies the same step and code for a network
 * line.
 */
#include "link/SerialPortError.h"

namespace {

std::string Message(const std::string& step, int code) {
  // Step kPurgeComm with code 5 gives "PurgeComm function failed (Error: 5)"; a code of -1 or 0
  // leaves the step text alone.
  return code > 0 ? step + " (Error: " + std::to_string(code) + ")" : step;
}

}  // namespace

SerialPortError::SerialPortError(const std::string& step, int code)
    : SerialPortError(step, code, SerialErrorKindOf(step, code, PortMedium::kDevice)) {}

SerialPortError::SerialPortError(const std::string& step, int code, SerialErrorKind kind)
    : std::runtime_error(Message(step, code)), step_(step), code_(code), kind_(kind) {}

SerialPortError SerialPortError::OnNetwork() const {
  return {step_, code_, SerialErrorKindOf(step_, code_, PortMedium::kNetwork)};
}
