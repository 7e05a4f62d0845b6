#include "cmdline/ProgramConsole.h"

namespace {

// Returns text in UTF-8 with each unpaired surrogate as U+FFFD, which the console shows as Qt's
// local 8-bit encoding shows it (such halves come from a parser that splits a character in two).
std::string ConsoleUtf8(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (text[i].isSurrogate())
      text[i] = QChar::ReplacementCharacter;
  }
  return text.toStdString();
}

}  // namespace

void ProgramConsole::Print(std::FILE* stream, const QString& text) {
  Utf8Console::Print(stream, ConsoleUtf8(text));
}

void ProgramConsole::Tell(const QString& text) const {
  console_.Tell(ConsoleUtf8(text));
}

int ProgramConsole::Refuse(const QString& why) const {
  return console_.Refuse(ConsoleUtf8(why));
}
