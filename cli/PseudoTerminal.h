#pragma once

#include <string>

// The controller's end of a pseudo-terminal pair of its own, with the program's end held open
// and raw, so the line lives while programs open and close it.
class PseudoTerminal {
 public:
  // Opens a new pair. Throws std::system_error when the system refuses.
  PseudoTerminal();
  // Closes both ends; the program's end vanishes. Never throws.
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Returns the path of the program's end (/dev/pts/N).
  const std::string& SlavePath() const noexcept { return slavePath_; }
  // Returns the controller's end, readable when bytes came, for poll().
  int ReadFd() const noexcept { return master_; }
  // Returns a descriptor that becomes readable when a program opens or closes the line, for
  // poll(); -1 when the system cannot tell.
  int WatchFd() const noexcept { return watch_; }

  // Returns the bytes that came, up to a buffer full; empty when none. Throws std::system_error
  // when reading fails.
  std::string Read();
  // Takes note of the programs that opened and closed the line. Once none holds it, ends the
  // exclusive use that one which ended without letting go (killed, crashed) may have left
  // behind, and makes the line raw again. Never throws.
  void NoteOpeners() noexcept;

 private:
  void MakeRaw() noexcept;

  int master_ = -1;
  int slave_ = -1;
  int watch_ = -1;
  int openers_ = 0;  // openings by other programs not yet closed
  std::string slavePath_;
};
