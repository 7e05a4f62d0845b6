#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

// Returns text decoded from GBK bytes; invalid bytes show as replacement characters. Never throws.
QString FromGbk(QByteArrayView bytes);

// Decodes many GBK texts in a row with one converter, opened at the first text: opening a
// converter costs more than decoding a name.
class GbkDecoder {
 public:
  // Returns what FromGbk(bytes) returns. Never throws.
  QString Decode(QByteArrayView bytes);

 private:
  std::optional<QStringDecoder> decoder_;
};

// Returns text encoded as GBK, or nothing when a character of it cannot be written in GBK.
// Never throws.
std::optional<QByteArray> ToGbk(const QString& text);

// Returns text encoded as GBK with "?" for each character GBK cannot write. Never throws.
QByteArray ToGbkReplacing(const QString& text);

// Returns the number of bytes text takes in GBK, counting an unencodable character as one byte.
qsizetype GbkLength(const QString& text);
