#include "cmdline/ProgramConsole.h"

#include "OrvixVersion.h"
#include "cmdline/PrintableText.h"

#include <QByteArray>

void ProgramConsole::Print(std::FILE* stream, const QString& text) {
  // UTF-8 on Linux; the console's code page on Windows, where a GBK console shows the Chinese.
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
  std::fflush(stream);
}

void ProgramConsole::Tell(const QString& text) const {
  // Messages carry arguments, and names and paths they led to: no control character in them
  // reaches the terminal.
  Print(stderr, QStringLiteral("%1: %2\n").arg(name_, Printable(text)));
}

int ProgramConsole::Refuse(const QString& why) const {
  Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(name_, Printable(why)));
  return usage_;
}

QString ProgramConsole::VersionLine() const {
  return QStringLiteral("%1 %2\n").arg(name_, QLatin1String(kOrvixVersion));
}
