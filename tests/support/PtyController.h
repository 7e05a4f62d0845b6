#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The controller's end of a pseudo-terminal: the program opens SlavePath() as its serial port and
// the test reads what it sent here. Both ends are raw, so every byte passes unaltered.
class PtyController {
 public:
  // Opens a new pseudo-terminal pair; throws std::runtime_error when the system refuses.
  PtyController();
  // Closes both ends and removes the links made by LinkAt; never throws.
  ~PtyController();
  PtyController(const PtyController&) = delete;
  PtyController& operator=(const PtyController&) = delete;

  // Returns the path of the program's end (/dev/pts/N).
  const std::string& SlavePath() const { return slavePath_; }

  // Returns the bytes sent by the program, reading until expected bytes arrived or timeoutMs
  // passed (then fewer); empty once the controller's end is closed.
  std::string Read(std::size_t expected, int timeoutMs = 2000);
  // Returns every byte sent by the program until none arrives for quietMs.
  std::string ReadAll(int quietMs = 100);
  // Sends bytes towards the program, as a controller answering; throws std::runtime_error.
  void Send(std::string_view bytes);
  // Fills the line towards the controller until it takes no more, so the program's writes stall
  // until the test reads; returns the count of filler bytes (0xAA) queued.
  std::size_t FillLine();
  // Waits up to 2 s until the line takes bytes again, then queues count filler bytes (0xAA) in one
  // write from the program's side, as another writer would; returns the count taken (0 when the
  // line stayed full).
  std::size_t QueueFiller(std::size_t count);
  // Closes the controller's end: the line vanishes and the program's writes fail with EIO.
  void CloseMaster();

  // Makes linkPath a symbolic link to SlavePath(), removed with the controller; throws
  // std::runtime_error when it cannot.
  void LinkAt(const std::string& linkPath);

 private:
  int master_ = -1;
  int slave_ = -1;  // held open so the line lives while the program closes and reopens its port
  std::string slavePath_;
  std::vector<std::string> links_;
};
