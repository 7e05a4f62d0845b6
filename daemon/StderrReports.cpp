/*
 * Writes each report as one UTF-8 line on standard error, with the prefix "orvixd: ", and flushes
 * at once. Exception messages are first worded by ErrorBoxText.
 */
#include "daemon/StderrReports.h"

#include <cstdio>

namespace {

void PrintLine(const QString& text) {
  const QByteArray bytes = (QStringLiteral("orvixd: ") + text + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

void StderrReports::ShowException(const QString& message) {
  PrintLine(ErrorBoxText(message));
}

void StderrReports::ShowMessage(const QString& text) {
  PrintLine(text);
}
