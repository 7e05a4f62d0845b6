/*
 * Splits buffered input into lines without their newline. A line longer than maxLine_ is reported
 * once as TooLong and discarded up to its newline, even when it arrives over several reads.
 */
#include "lirc/private/LircLineReader.h"

LircLineReader::Event LircLineReader::Next(std::string& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
      if (dropping_) {
        buffer_.clear();
        return Event::None;
      }
      if (buffer_.size() > maxLine_) {
        buffer_.clear();
        dropping_ = true;
        return Event::TooLong;
      }
      return Event::None;
    }
    if (dropping_) {
      buffer_.erase(0, end + 1);
      dropping_ = false;
      continue;
    }
    if (end > maxLine_) {
      buffer_.erase(0, end + 1);
      return Event::TooLong;
    }
    line.assign(buffer_, 0, end);
    buffer_.erase(0, end + 1);
    return Event::Line;
  }
}
