#include "SerialPortError.h"

namespace {

std::string Message(const std::string& step, int code) {
  return code > 0 ? step + " (Error: " + std::to_string(code) + ")" : step;
}

}  // namespace

SerialPortError::SerialPortError(const std::string& step, int code)
    : std::runtime_error(Message(step, code)), code_(code) {}
