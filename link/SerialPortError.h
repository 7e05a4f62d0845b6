#pragma once

#include <stdexcept>
#include <string>

// Texts of the serial steps that can fail; the message of a SerialPortError starts with one of
// them.
namespace SerialStep {
inline constexpr char kOpen[] = "Unable to open com port";
inline constexpr char kSetupComm[] = "SetupComm function failed";
inline constexpr char kSetCommState[] = "SetCommState function failed";
inline constexpr char kSetCommTimeouts[] = "SetCommTimeouts failed";
inline constexpr char kPurgeComm[] = "PurgeComm function failed";
inline constexpr char kWriteFile[] = "WriteFile function failed";
inline constexpr char kPortNotOpen[] = "Port Not Open";
}  // namespace SerialStep

// A failed serial step. what() is the step's text, followed by " (Error: code)" when code > 0.
class SerialPortError : public std::runtime_error {
 public:
  // Builds the exception for step with the system's error code (-1 when the step gives none).
  SerialPortError(const std::string& step, int code = -1);

  // Returns the system error code, -1 when none was given.
  int Code() const noexcept { return code_; }

 private:
  int code_;
};
