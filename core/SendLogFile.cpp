#include "core/SendLogFile.h"

#include "core/SendLog.h"

#include <stdexcept>

namespace {

QString Rotated(const QString& path, int n) {
  return path + u'.' + QString::number(n);
}

}  // namespace

SendLogFile::SendLogFile(const QString& path, qint64 rotateBytes)
    : path_(path), rotateBytes_(rotateBytes), file_(path) {
  Open();
}

void SendLogFile::Open() {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    throw std::runtime_error(QStringLiteral("无法打开发送记录文件 %1：%2")
                                 .arg(path_, file_.errorString())
                                 .toStdString());
  }
  if (file_.size() == 0)
    Write(SendLogCsvHeader());
}

void SendLogFile::Append(const SentFrame& frame) {
  const QByteArray line = SendLogCsvLine(frame);
  // A file holding only its header is not rotated, however small the size.
  if (file_.size() + line.size() > rotateBytes_ && file_.size() > SendLogCsvHeader().size())
    Rotate();
  Write(line);
}

void SendLogFile::Write(const QByteArray& bytes) {
  // Flushed per line: a crash or a power cut loses at most the line being written.
  if (file_.write(bytes) != bytes.size() || !file_.flush()) {
    throw std::runtime_error(QStringLiteral("无法写入发送记录文件 %1：%2")
                                 .arg(path_, file_.errorString())
                                 .toStdString());
  }
}

void SendLogFile::Rotate() {
  file_.close();
  QFile::remove(Rotated(path_, kKeptFiles));
  for (int n = kKeptFiles - 1; n >= 1; --n)
    QFile::rename(Rotated(path_, n), Rotated(path_, n + 1));
  if (!QFile::rename(path_, Rotated(path_, 1))) {
    throw std::runtime_error(QStringLiteral("无法轮换发送记录文件 %1").arg(path_).toStdString());
  }
  Open();
}
