#pragma once

#include <QString>

#include <string>

class SerialPortError;

// What a program tells of a failure, and the exit status it ends with.
struct Failure {
  QString message;
  int exitStatus = 0;
};

// Returns what opening port (the name given, resolved to device) failing with error means to the
// operator, worded from the error's kind: busy, no permission (77), no such port, a host without
// address, refused settings; 69 but for permission.
// Never throws.
Failure OpeningFailure(const QString& port, const std::string& device,
                       const SerialPortError& error);
