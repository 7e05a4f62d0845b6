#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// A ser2net (Debian's, 4.x) started for one test in front of a device, listening on a free port of
// 127.0.0.1 only, configured from a YAML file in a temporary folder of its own.
class Ser2Net {
 public:
  enum class Mode { kRaw, kRfc2217 };

  // Returns the path of the ser2net program; empty when it is not installed.
  static std::string Program();

  // Starts ser2net serving device in mode, with lineSettings as its own for the device ("9600n81";
  // RFC 2217 clients change them) and extraOptions (YAML lines under "options:", may be empty);
  // returns once it listens. Throws std::runtime_error when it does not start.
  Ser2Net(const std::string& device, Mode mode, const std::string& lineSettings = "9600n81",
          const std::string& extraOptions = "");
  // Ends ser2net and removes its folder. Never throws.
  ~Ser2Net();
  Ser2Net(const Ser2Net&) = delete;
  Ser2Net& operator=(const Ser2Net&) = delete;

  // Returns the port it listens on.
  std::uint16_t Port() const { return port_; }
  // Returns the port name that reaches it: "tcp://127.0.0.1:N" or "rfc2217://127.0.0.1:N".
  std::string PortName() const;
  // Kills ser2net at once (SIGKILL) and waits until it has ended. Never throws.
  void Kill();
  // Returns what ser2net printed so far, for failure messages.
  std::string Log() const;

 private:
  Mode mode_;
  std::string folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

// Returns a TCP port of 127.0.0.1 that nothing listens on at the moment. Throws
// std::runtime_error when the system gives none.
std::uint16_t FreeLoopbackPort();

// Returns whether something listens on TCP port of the loopback (IPv4 or IPv6), from /proc/net.
bool IsListening(std::uint16_t port);
