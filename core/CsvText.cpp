/*
 * Builds one UTF-8 CSV line from fields, quoting only fields that need it.
 */
#include "core/CsvText.h"

namespace {

QString CsvField(const QString& text) {
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r')) {
    return text;
  }
  QString quoted = text;
  // Each quote is doubled inside the quotes, so a"b becomes "a""b".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

}  // namespace

QByteArray CsvLine(const QStringList& fields) {
  QStringList quoted;
  for (const QString& field : fields)
    quoted << CsvField(field);
  return quoted.join(u',').toUtf8() + "\r\n";
}
