#pragma once

#include <cstdint>
#include <string_view>

// What the serial component holds while open: a local serial device or a line over the network.
class PortLine {
 public:
  virtual ~PortLine() = default;

  // Discards pending transfers and closes the line. Throws SerialPortError "PurgeComm function
  // failed" and stays open when a local device cannot discard them.
  virtual void Close() = 0;

  // Writes bytes within 100 ms per byte + 1000 ms and returns the count written; a line that takes
  // nothing in that time gives 0 and raises nothing. Throws SerialPortError "WriteFile function
  // failed" with the error code when the system fails the write or the line has gone.
  virtual std::int64_t Write(std::string_view bytes) = 0;
};
