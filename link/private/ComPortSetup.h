#pragma once

#include <string>
#include <string_view>

// The line settings of a local port asked of an RFC 2217 server, and the check of its answers:
// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS off.
class ComPortSetup {
 public:
  enum class State { kWaiting, kDone, kWrong };

  // Returns the requests as COM-PORT-OPTION subnegotiations: DTR and RTS off first, then the line
  // settings, so that answers about the modem lines, in order, come before the last answer needed.
  // Never throws but for lack of memory.
  static std::string Requests();

  // Returns a request for the speed in use, whose answer tells that the server has passed on
  // everything sent before it. Never throws but for lack of memory.
  static std::string AskSpeed();
  // Returns whether message (command byte and value) answers AskSpeed. Never throws.
  static bool AnswersSpeed(std::string_view message) noexcept;

  // Takes one COM-PORT-OPTION message from the server (command byte and value); notifications and
  // unknown commands are passed over. Never throws.
  void Take(std::string_view message);

  // Returns kWrong once an answer differs from the request, else kDone once the speed, data bits,
  // parity, stop bits and flow control are confirmed, else kWaiting. An answer about DTR or RTS
  // is checked when it comes; a server that gives none has a device without modem lines (as a
  // pseudo-terminal is, locally), which is no error.
  State GetState() const noexcept;

 private:
  bool wrong_ = false;
  bool baud_ = false;
  bool dataBits_ = false;
  bool parity_ = false;
  bool stopBits_ = false;
  bool flow_ = false;
};
