#include "settings/GbkText.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GbkText, RoundTripsChineseAndAscii) {
  const QString text = QStringLiteral("红外通道IR0 按键1=开关（通道1）€");
  const std::optional<QByteArray> bytes = ToGbk(text);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->startsWith("\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR0"));
  EXPECT_EQ(GbkLength(text), bytes->size());
  EXPECT_EQ(FromGbk(*bytes), text);
}

TEST(GbkText, TellsWhenACharacterCannotBeWritten) {
  for (const QString& text :
       {QStringLiteral("😀"), QStringLiteral("a\u16A0b"), QStringLiteral("\u0E01")})
    EXPECT_FALSE(ToGbk(text).has_value()) << text.toStdString();
  EXPECT_EQ(ToGbk(QString()), QByteArray());
}

TEST(GbkText, DecodingNeverFails) {
  // A lone lead byte and a lead byte with an invalid second byte.
  const QString text =
      FromGbk(QByteArray("A\x81\x7F"
                         "B\xFF",
                         5));
  EXPECT_TRUE(text.startsWith(u'A'));
  EXPECT_TRUE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
  EXPECT_TRUE(text.contains(u'B')) << text.toStdString();
}

// One decoder through many texts reads each as a fresh one would: a lead byte left at the end
// of one text does not join the next.
TEST(GbkText, OneDecoderReadsEachTextAsFromGbk) {
  const std::vector<QByteArray> texts = {"\xB0\xB4\xBC\xFC",         "\xB0", "\xB4\xBC\xFC", "",
                                         QByteArray("A\x81\x7F", 3), "\xFF", "abc\xD2\xF4"};
  GbkDecoder decoder;
  for (const QByteArray& text : texts)
    EXPECT_EQ(decoder.Decode(text), FromGbk(text)) << text.toHex().toStdString();
}

}  // namespace
