#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Cuts a client's bytes into request lines, keeping at most maxLine bytes of a line: a longer line
// is reported once as too long and its bytes are dropped up to its end.
class LircLineReader {
 public:
  enum class Event { None, Line, TooLong };

  // A reader for lines of at most maxLine bytes (without "\n"). Never throws.
  explicit LircLineReader(std::size_t maxLine) : maxLine_(maxLine) {}

  // Takes bytes received. Feed only after Next() has returned None, so that at most maxLine bytes
  // and one read are kept. Never throws but for lack of memory.
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // Returns the next event: Line with the line in line (without "\n"), TooLong when a line has
  // passed maxLine, or None when more bytes are needed. Never throws but for lack of memory.
  Event Next(std::string& line);
  // Returns whether a line has begun and not ended. Never throws.
  bool Partial() const { return !buffer_.empty() || dropping_; }

 private:
  std::size_t maxLine_;
  std::string buffer_;
  bool dropping_ = false;  // inside a line that was too long
};
