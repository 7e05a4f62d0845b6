#pragma once

#include <QByteArray>

#include <cstdio>

// Lines written to a stream one at a time, each flushed at once so a reader sees it as it
// happens.
class LineOutput {
 public:
  // Writes to stream (stdout), which must outlive the object. Never throws.
  explicit LineOutput(std::FILE* stream) noexcept : stream_(stream) {}

  // Writes line and a line end. Throws std::runtime_error "Unable to write to <where>: <why>"
  // when the stream takes it not whole (a closed pipe, a full disk, a file-size limit).
  void Write(const QByteArray& line);

 private:
  std::FILE* stream_;
};
