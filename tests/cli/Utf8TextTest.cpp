// Text without Qt, decoded and shown as Qt decodes and shows it.
#include "cmdline/PrintableText.h"
#include "cmdline/ProgramConsole.h"
#include "cmdline/Utf8Text.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

TEST(Utf8Text, MalformedBytesBecomeWhatQtMakesOfThem) {
  const std::string cases[] = {
      "",
      "plain 电源 😀",
      "\x80",                  // a continuation byte alone
      "\xC3(",                 // a sequence cut short by another character
      "\xE2\x82",              // ... by the end
      "\xF0\x9F\x98",          //
      "\xC0\x80",              // overlong
      "\xE0\x80\xAF",          //
      "\xED\xA0\x80",          // a surrogate
      "\xF4\x90\x80\x80",      // above U+10FFFF
      "\xF8\x88\x80\x80\x80",  // five bytes
      "\xEF\xBF\xBE",          // a noncharacter, which is well formed
      "a\xFFz\xFE",
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(ValidUtf8(bytes), QString::fromUtf8(bytes).toStdString()) << bytes;

  // And whatever else bytes above 0x7F make.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0x70, 0xFF);
  for (int n = 0; n < 5000; ++n) {
    std::string bytes(std::size_t(n % 7), '\0');
    for (char& b : bytes)
      b = char(byte(random));
    ASSERT_EQ(ValidUtf8(bytes), QString::fromUtf8(bytes).toStdString()) << bytes;
  }
}

TEST(Utf8Text, ControlCharactersShowAsQtShowsThem) {
  const std::string text =
      "a\x01\x1b[2J\x7f\r\n"
      "\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0\xC2\xAD 电源\xEF\xBF\xBD~";
  EXPECT_EQ(PrintableUtf8(text), Printable(QString::fromStdString(text)).toStdString());
  EXPECT_EQ(PrintableUtf8(text), "a??[2J??????\xC2\xA0\xC2\xAD 电源\xEF\xBF\xBD~");
}

TEST(Utf8Text, QStringsReachTheConsoleAsTheirLocalEncoding) {
  QString text = QStringLiteral("通道 😀 ");
  text += QChar(0xD83D);  // half of a character, as Qt's parser may leave one
  text += u'x';
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  ProgramConsole::Print(stream, text);
  std::fclose(stream);
  EXPECT_EQ(std::string(buffer, size), text.toLocal8Bit().toStdString());
  std::free(buffer);
}

}  // namespace
