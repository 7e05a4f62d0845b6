#pragma once

#include "core/SentFrame.h"

#include <QFile>
#include <QString>

// A CSV file that logged frames are appended to, one line flushed at a time, as SendLogCsvLine
// writes them. A file that a line would take past the rotation size is renamed to FILE.1 (an older
// FILE.1 to FILE.2, and so on up to kKeptFiles; the oldest is dropped) and a new one begun.
class SendLogFile {
 public:
  // Size past which the file is rotated, unless another is given.
  static constexpr qint64 kRotateBytes = 10 * 1024 * 1024;
  // Rotated files kept beside the file.
  static constexpr int kKeptFiles = 5;

  // Opens path for appending; a missing or empty file gets the header line. Throws
  // std::runtime_error, in the operator's words, when it cannot be opened or written.
  explicit SendLogFile(const QString& path, qint64 rotateBytes = kRotateBytes);

  // Appends frame's line and flushes it, rotating first when the line would take the file past
  // the rotation size. Throws std::runtime_error, in the operator's words, when a write fails.
  void Append(const SentFrame& frame);

  // Returns the file's path as given.
  const QString& Path() const noexcept { return path_; }

 private:
  void Open();
  void Write(const QByteArray& bytes);
  void Rotate();

  QString path_;
  qint64 rotateBytes_;
  QFile file_;
};
