#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Returns text decoded from GBK bytes; invalid bytes show as replacement characters. Never throws.
QString FromGbk(QByteArrayView bytes);

// Returns text encoded as GBK, or nothing when a character of it cannot be written in GBK.
// Never throws.
std::optional<QByteArray> ToGbk(const QString& text);

// Returns the number of bytes text takes in GBK, counting an unencodable character as one byte.
qsizetype GbkLength(const QString& text);
