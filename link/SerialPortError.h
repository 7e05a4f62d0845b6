#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// What a serial failure means on any system: what a front end puts into words.
enum class SerialErrorKind {
  kMissing,       // no such port: no device, or an ill-formed network port name
  kBusy,          // another program holds the port
  kNoPermission,  // the user may not open the device
  kConsole,       // the device is one of the machine's consoles, which is never opened
  kLineGone,      // the line went away: adapter unplugged, other end or server gone
  kStalled,       // the line or the server did not answer in time
  kRefused,       // the device refused the line settings, or the server the connection
  kHostUnknown,   // a network port's host has no address
  kProtocol,      // the server answered outside the protocol, or refused the port option
  kOther,         // none of these (and "Port Not Open"): the message tells
};

// How a port reaches its device: a local device, or a network line to a server.
enum class PortMedium { kDevice, kNetwork };

// Returns the kind of a failure of step with the system's error code (-1 when the step gives
// none) on medium. Defined once per operating system (SerialPortErrorKind_posix.cpp,
// SerialPortErrorKind_win.cpp); never throws.
SerialErrorKind SerialErrorKindOf(std::string_view step, int code, PortMedium medium);

// A failed serial step. what() is the step's text, followed by " (Error: code)" when code > 0.
class SerialPortError : public std::runtime_error {
 public:
  // Builds the exception for step with the system's error code (-1 when the step gives none); its
  // kind is SerialErrorKindOf(step, code, PortMedium::kDevice).
  SerialPortError(const std::string& step, int code = -1);
  // Builds the exception for step and code with a kind the code does not tell (a console refused
  // as busy).
  SerialPortError(const std::string& step, int code, SerialErrorKind kind);

  // Returns the system error code, -1 when none was given.
  int Code() const noexcept { return code_; }
  // Returns the failed step's text (one of SerialStep).
  const std::string& Step() const noexcept { return step_; }
  // Returns what the failure means.
  SerialErrorKind Kind() const noexcept { return kind_; }

  // Returns the same error (same text and code) with the kind its code has on a network line.
  SerialPortError OnNetwork() const;

 private:
  std::string step_;
  int code_;
  SerialErrorKind kind_;
};
