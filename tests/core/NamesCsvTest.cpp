/*
 * Tests the names CSV round trip against a real GBK settings file in a temporary folder. NamesCsv
 * turns a settings snapshot into CSV text. ParseNamesCsv reads CSV text back into MapName rows, or
 * raises NamesCsvError naming the row. NamesChanges compares those rows with a snapshot and keeps
 * only the differences, and StoreNames writes those differences. The fixture's Write and Read work
 * on the raw file bytes, so the tests can compare the exact GBK content on disk.
 */
#include "core/NamesCsv.h"
#include "core/StorableName.h"
#include "settings/IniFile.h"
#include "settings/IniFileError.h"
#include "settings/IniSnapshot.h"
#include "tests/settings/DiskFaults.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts Qt text into GBK with the system codec. That is the encoding both the settings file and
// Read's expectations are written in.
QByteArray Gbk(const QString& text) {
  return QStringEncoder("GBK").encode(text);
}

// A settings file in a folder of the test's own.
class NamesCsvTest : public ::testing::Test {
 protected:
  void Write(const QString& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Gbk(content));
  }
  QByteArray Read() const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder;
  // These members depend on declaration order: path is built from folder, and settings from path,
  // so folder must come first.
  QString path = folder.filePath(QStringLiteral("SaveIRpatch.ini"));
  IniFile settings{path.toStdString()};
};

TEST_F(NamesCsvTest, ExportsEightChannelNamesAndEightHundredKeyNamesThatImportBackUnchanged) {
  Write(
      QStringLiteral("[IR通道]\r\n0=电视\r\n7=窗帘, 左\r\n[红外通道IR0]\r\n按键37=音量加\r\n"
                     "[红外通道IR7]\r\n按键100=说\"开\"\r\n"));
  const QByteArray csv = NamesCsv(settings.Snapshot());
  const QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 1 + 8 * 101 + 1);  // header, rows, the empty piece after the last CRLF
  EXPECT_EQ(lines[0], QStringLiteral("通道,按键,名称"));
  EXPECT_EQ(lines[1], QStringLiteral("1,,电视"));
  EXPECT_EQ(lines[2], QStringLiteral("1,1,"));
  EXPECT_EQ(lines[38], QStringLiteral("1,37,音量加"));
  EXPECT_EQ(lines[1 + 7 * 101], QStringLiteral("8,,\"窗帘, 左\""));
  EXPECT_EQ(lines[8 * 101], QStringLiteral("8,100,\"说\"\"开\"\"\""));
  EXPECT_TRUE(lines.last().isEmpty());

  // Parsing the export gives 8*101 = 808 rows, and comparing them with the same snapshot yields no
  // changes.
  const std::vector<MapName> names = ParseNamesCsv(csv);
  EXPECT_EQ(names.size(), 808u);
  EXPECT_TRUE(NamesChanges(settings.Snapshot(), names).empty());
}

TEST_F(NamesCsvTest, AnImportStoresOnlyWhatChangesInOneWrite) {
  Write(QStringLiteral("[IR通道]\r\n0=电视\r\n[红外通道IR2]\r\n按键5=电源\r\n"));
  // A byte-order mark, CRLF or LF, a quoted name across lines is refused later; blank lines pass.
  const QByteArray csv = "\xEF\xBB\xBF" + QStringLiteral(
                                              "通道,按键,名称\r\n"
                                              "1,,电视\r\n"
                                              "\r\n"
                                              "3,5,待机\n"
                                              "2,,\"客厅, 左\"\r\n"
                                              "8,100,\r\n")
                                              .toUtf8();
  // Only two rows differ. The row "3,5" replaces the name 电源 stored under IR2. The row "2,," adds
  // a name for channel 2 as key 0. The row "1,,电视" matches what is stored, and "8,100," gives an
  // empty name where nothing is stored, so neither counts. The changes come out in the same order
  // as their rows in the file.
  const std::vector<NameChange> changes = NamesChanges(settings.Snapshot(), ParseNamesCsv(csv));
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].now.channel, 3);
  EXPECT_EQ(changes[0].now.key, 5);
  EXPECT_EQ(changes[0].before, QStringLiteral("电源"));
  EXPECT_EQ(changes[1].now.key, 0);
  EXPECT_EQ(changes[1].now.name, QStringLiteral("客厅, 左"));
  // StoreNames writes channel 2's name as entry 1 of [IR通道], because channel numbers in the CSV
  // are one higher than the settings indexes.
  StoreNames(settings, changes);
  EXPECT_EQ(Read(), Gbk(QStringLiteral("[IR通道]\r\n0=电视\r\n1=客厅, 左\r\n[红外通道IR2]\r\n"
                                       "按键5=待机\r\n")));
}

// Rows are counted as file lines from 1. The blank line in the "前面" case still counts, which is
// why the repeated "1,2" is reported on row 4.
TEST_F(NamesCsvTest, ARefusedFileNamesItsLine) {
  // Each 长 takes two GBK bytes, so this string is two bytes longer than kMaxNameBytes when
  // kMaxNameBytes is even. The longest name further down sits exactly at the limit.
  const QString tooLong(kMaxNameBytes / 2 + 1, QChar(u'长'));
  const struct {
    QByteArray csv;
    int row;
    QString why;
  } cases[] = {
      {"", 1, QStringLiteral("第一行")},
      {"channel,key,name\r\n1,,a\r\n", 1, QStringLiteral("第一行")},
      {QStringLiteral("通道,按键,名称\r\n1,,a\r\n9,,b\r\n").toUtf8(), 3, QStringLiteral("通道")},
      {QStringLiteral("通道,按键,名称\r\n1,101,a\r\n").toUtf8(), 2, QStringLiteral("按键")},
      {QStringLiteral("通道,按键,名称\r\n1,x,a\r\n").toUtf8(), 2, QStringLiteral("按键")},
      {QStringLiteral("通道,按键,名称\r\n1,2\r\n").toUtf8(), 2, QStringLiteral("三栏")},
      {QStringLiteral("通道,按键,名称\r\n1,2,a\r\n\r\n1,2,b\r\n").toUtf8(), 4,
       QStringLiteral("前面")},
      {QStringLiteral("通道,按键,名称\r\n1,2,a\r\n1,3,灯😀\r\n").toUtf8(), 3, QStringLiteral("GBK")},
      {(QStringLiteral("通道,按键,名称\r\n1,2,") + tooLong + QStringLiteral("\r\n")).toUtf8(), 2,
       QStringLiteral("太长")},
      {QStringLiteral("通道,按键,名称\r\n1,2,\"两\r\n行\"\r\n").toUtf8(), 2,
       QStringLiteral("换行")},
      {QStringLiteral("通道,按键,名称\r\n1,2,a\r\n1,3,\"没完\r\n").toUtf8(), 3,
       QStringLiteral("引号")},
      {QStringLiteral("通道,按键,名称\r\n1,2,a\r\n").toUtf8() + "1,3,\xB5\xE7\r\n", 3,
       QStringLiteral("UTF-8")},
  };
  for (const auto& c : cases) {
    try {
      ParseNamesCsv(c.csv);
      ADD_FAILURE() << "taken: " << c.csv.toStdString();
    } catch (const NamesCsvError& error) {
      EXPECT_EQ(error.Row(), c.row) << error.what();
      const QString text = QString::fromUtf8(error.what());
      EXPECT_TRUE(text.startsWith(QStringLiteral("第%1行：").arg(c.row))) << error.what();
      EXPECT_TRUE(text.contains(c.why)) << error.what();
    }
  }
  // The longest name the settings file gives back whole is taken.
  const QString longest(kMaxNameBytes / 2, QChar(u'长'));
  // With no line break after the last row, the final row is still read.
  EXPECT_EQ(ParseNamesCsv((QStringLiteral("通道,按键,名称\r\n1,2,") + longest).toUtf8())[0].name,
            longest);
}

TEST_F(NamesCsvTest, ARefusedWriteStoresNothing) {
  Write(QStringLiteral("[IR通道]\r\n0=电视\r\n"));
  const std::vector<NameChange> changes =
      NamesChanges(settings.Snapshot(),
                   ParseNamesCsv(QStringLiteral("通道,按键,名称\r\n1,,新\r\n1,1,一\r\n").toUtf8()));
  ASSERT_EQ(changes.size(), 2u);
  // The changes are computed before the file is made immutable, so only the write itself meets the
  // failure.
  if (!SetImmutable(path.toStdString(), true))
    GTEST_SKIP() << "no immutable flag here";
  // The failed write must leave the file byte for byte as it was, with not even the first of the
  // two changes stored.
  EXPECT_THROW(StoreNames(settings, changes), IniFileError);
  SetImmutable(path.toStdString(), false);
  EXPECT_EQ(Read(), Gbk(QStringLiteral("[IR通道]\r\n0=电视\r\n")));
}

}  // namespace
