#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The controller's end of a pseudo-terminal pair: a program opens SlavePath() as its serial port,
// and what it sends is read here. The program's end is held open and both ends are raw, so the
// line lives while programs open and close it and every byte passes unaltered.
class PseudoTerminal {
 public:
  // Opens a new pair. Throws std::system_error when the system refuses.
  PseudoTerminal();
  // Closes both ends and removes the links made by LinkAt; the program's end vanishes. Never
  // throws.
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Returns the path of the program's end (/dev/pts/N).
  const std::string& SlavePath() const noexcept { return slavePath_; }
  // Returns the controller's end, readable when bytes came, for poll(); -1 after CloseMaster.
  int ReadFd() const noexcept { return master_; }
  // Returns a descriptor that becomes readable when a program opens or closes the line, for
  // poll(); -1 when the system cannot tell.
  int WatchFd() const noexcept { return watch_; }

  // Returns the bytes that came, up to a buffer full, without waiting; empty when none. Throws
  // std::system_error when reading fails.
  std::string TakeAvailable();
  // Returns the bytes that came, waiting until expected bytes arrived or timeoutMs passed (then
  // fewer); empty once the controller's end is closed. Never throws.
  std::string Read(std::size_t expected, int timeoutMs = 2000);
  // Returns every byte that came until none arrives for quietMs. Never throws.
  std::string ReadAll(int quietMs = 100);
  // Sends bytes towards the program, as a controller answering. Throws std::system_error.
  void Send(std::string_view bytes);

  // Takes note of the programs that opened and closed the line. Once none holds it, ends the
  // exclusive use that one which ended without letting go (killed, crashed) may have left
  // behind, and makes the line raw again. Never throws.
  void NoteOpeners() noexcept;

  // Fills the line towards the controller until it takes no more, so the program's writes stall
  // until bytes are read here; returns the count of filler bytes (0xAA) queued.
  std::size_t FillLine();
  // Waits up to 2 s until the line takes bytes again, then queues count filler bytes (0xAA) in one
  // write from the program's side, as another writer would; returns the count taken (0 when the
  // line stayed full).
  std::size_t QueueFiller(std::size_t count);
  // Closes the controller's end: the line vanishes and the program's writes fail with EIO.
  void CloseMaster() noexcept;
  // Makes linkPath a symbolic link to SlavePath(), removed with this object. Throws
  // std::system_error when it cannot.
  void LinkAt(const std::string& linkPath);

 private:
  void MakeRaw() noexcept;

  int master_ = -1;
  int slave_ = -1;
  int watch_ = -1;
  int openers_ = 0;  // openings by other programs not yet closed
  std::string slavePath_;
  std::vector<std::string> links_;
};
