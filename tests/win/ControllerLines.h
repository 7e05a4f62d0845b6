#pragma once

#include <cstddef>
#include <string>

// The controller's ends of COM1 and COM2 as orvix_wine_lines hands them to a test run under Wine:
// what the program sends on COM1 lands in a file, COM2 is full and never read. Run elsewhere (on
// Windows itself), the lines are not there.
class ControllerLines {
 public:
  // Starts reading COM1's file at its present end. Never throws but for lack of memory.
  ControllerLines();

  // Returns whether the lines are there (the test runs under orvix_wine_lines).
  bool Present() const { return !receivedFile_.empty(); }
  // Returns the next bytes sent on COM1, waiting until count have come or timeoutMs has passed
  // (then fewer). Never throws but for lack of memory.
  std::string ReadCom1(std::size_t count, int timeoutMs = 2000);

 private:
  std::wstring receivedFile_;
  unsigned long long offset_ = 0;
};
