#pragma once

#include <QByteArray>
#include <QStringList>

// Returns fields as one CSV line in UTF-8, ended by CR LF: a field holding a comma, a quote or a
// line break is quoted, its quotes doubled. Never throws but for lack of memory.
QByteArray CsvLine(const QStringList& fields);
