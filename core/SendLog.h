#pragma once

#include "core/SentFrame.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <deque>

// The frames sent in this run, oldest first; only the newest kCapacity are kept.
class SendLog {
 public:
  // How many frames the log keeps.
  static constexpr std::size_t kCapacity = 10000;

  // Appends frame, dropping the oldest beyond the capacity. Never throws but for lack of memory.
  void Append(SentFrame frame);

  // Returns the kept frames, oldest first.
  const std::deque<SentFrame>& Frames() const noexcept { return frames_; }
  // Returns how many frames were ever appended, so a view can tell that it is behind.
  std::uint64_t Appended() const noexcept { return appended_; }

 private:
  std::deque<SentFrame> frames_;
  std::uint64_t appended_ = 0;
};

// Returns frames as CSV in UTF-8: SendLogCsvHeader, then SendLogCsvLine of each frame. Never
// throws but for lack of memory.
QByteArray SendLogCsv(const std::deque<SentFrame>& frames);
// Returns the CSV header line (date and time, port, channel number and name, key, key name, bytes,
// outcome, origin), ended by CRLF. Never throws but for lack of memory.
QByteArray SendLogCsvHeader();
// Returns frame as one CSV line in UTF-8, ended by CRLF: the key column holds the key number, or
// "选择通道" for a channel-select frame, as the log table does; a field is quoted when it holds a
// comma, a quote or a line break. Never throws but for lack of memory.
QByteArray SendLogCsvLine(const SentFrame& frame);
