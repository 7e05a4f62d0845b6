// The simulator's lines: words for people, JSON for scripts.
#include "cli/FrameLines.h"
#include "cli/SimulatedController.h"
#include "link/HexText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds a key frame for key 37 on channel 3; the second byte 0x25 equals 37. The name goes in
// twice, as keyName and inside words, so both output forms can be checked.
FrameAccount KeyAccount(const QString& keyName) {
  FrameAccount account;
  account.frame.kind = DecodedFrame::Kind::Key;
  account.frame.bytes = HexToBytes("3E 25 01 00 00 00 00 0D");
  account.frame.key = 37;
  account.channel = 3;
  account.keyName = keyName;
  account.words = QStringLiteral("通道 3 按键 37（%1）").arg(keyName);
  return account;
}

// A moment in a zone eight hours ahead of UTC.
QDateTime At() {
  // The offset is 8 × 3600 = 28800 seconds, which the JSON time shows as +08:00, while the text
  // line shows only the local clock time.
  return QDateTime(QDate(2024, 5, 1), QTime(9, 12, 5, 102), Qt::OffsetFromUTC, 8 * 3600);
}

// ESC and CR in a stored name each become '?' in the text line, so "\x1B[2J\r电源" prints as
// ?[2J?电源, while the Chinese characters pass unchanged.
TEST(FrameLines, TextKeepsControlCharactersOfNamesOffTheTerminal) {
  EXPECT_EQ(TextLine(KeyAccount(QStringLiteral("电源")), At()),
            QStringLiteral("09:12:05.102  3E 25 01 00 00 00 00 0D  通道 3 按键 37（电源）"));
  EXPECT_EQ(TextLine(KeyAccount(QStringLiteral("\x1B[2J\r电源")), At()),
            QStringLiteral("09:12:05.102  3E 25 01 00 00 00 00 0D  通道 3 按键 37（?[2J?电源）"));
}

// A null keyName QString becomes JSON null, not an empty string, and so does an unknown channel
// name.
TEST(FrameLines, JsonHasEveryFieldWithNullForWhatIsNotKnown) {
  FrameAccount account = KeyAccount(QString());
  account.words = QStringLiteral("通道 3 按键 37");
  const QJsonObject key = QJsonDocument::fromJson(JsonLine(account, At())).object();
  EXPECT_EQ(key.value("time").toString(), QStringLiteral("2024-05-01T09:12:05.102+08:00"));
  EXPECT_EQ(key.value("bytes").toString(), QStringLiteral("3E 25 01 00 00 00 00 0D"));
  EXPECT_EQ(key.value("kind").toString(), QStringLiteral("key"));
  EXPECT_EQ(key.value("channel").toInt(), 3);
  EXPECT_TRUE(key.value("channelName").isNull());
  EXPECT_EQ(key.value("key").toInt(), 37);
  EXPECT_TRUE(key.value("keyName").isNull());
  EXPECT_EQ(key.value("text").toString(), account.words);

  // A default FrameAccount holding only bytes and words comes out with kind "invalid" and exactly
  // four keys; channel, key and the names are left out rather than set to null.
  FrameAccount invalid;
  invalid.frame.bytes = HexToBytes("0D 0A");
  invalid.words = QStringLiteral("无效字节");
  const QJsonObject bytes = QJsonDocument::fromJson(JsonLine(invalid, At())).object();
  EXPECT_EQ(bytes.keys(), (QStringList{"bytes", "kind", "text", "time"}));
  EXPECT_EQ(bytes.value("kind").toString(), QStringLiteral("invalid"));
}

}  // namespace
