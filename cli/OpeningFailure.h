#pragma once

#include <string>

class SerialPortError;

// What a program tells of a failure (UTF-8), and the exit status it ends with.
struct Failure {
  std::string message;
  int exitStatus = 0;
};

// Returns what opening port (the name given, resolved to device) failing with error means to the
// operator, worded from the error's kind: busy, no permission (77), no such port, a host without
// address, refused settings; 69 but for permission. Never throws but for lack of memory.
Failure OpeningFailure(const std::string& port, const std::string& device,
                       const SerialPortError& error);
