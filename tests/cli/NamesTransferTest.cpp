/*
 * Tests orvix-send's export and import of stored names: how the command line takes a names file, a
 * round trip through a CSV file edited between export and import, and the failures. The settings
 * file is a GBK-encoded INI with CRLF line ends, while the CSV is UTF-8 with the header 通道,按键,名称
 * and one row per channel name or key name. An edited file is imported against the same IniFile
 * object, and the import reports each change and a count. A refused file leaves the INI unwritten,
 * and each failure has its own exit status.
 */
#include "cli/NamesTransfer.h"
#include "cli/SendCommandLine.h"
#include "cmdline/ExitStatus.h"
#include "settings/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the marker text "<missing>" rather than an empty array, so
// comparing it with expected contents fails visibly.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the file opens and every byte is written; a short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The two names options exclude each other and take no actions; the file named is kept in
// namesFile, and an error row leaves it empty.
TEST(SendCommandLine, ExportAndImportNamesTakeAFileAndNoAction) {
  const struct {
    std::vector<std::string> arguments;
    SendCommandLine::Action action;
    std::string file;
    std::string error;
  } cases[] = {
      {{"--export-names", "a.csv"}, SendCommandLine::Action::ExportNames, "a.csv", {}},
      {{"--settings", "s.ini", "--import-names=b.csv"},
       SendCommandLine::Action::ImportNames,
       "b.csv",
       {}},
      {{"--export-names", "a.csv", "--import-names", "b.csv"},
       SendCommandLine::Action::Error,
       {},
       "give --export-names or --import-names, not both"},
      {{"--import-names", "b.csv", "key", "1"},
       SendCommandLine::Action::Error,
       {},
       "--export-names and --import-names send nothing: give no action"},
      {{"--import-names"},
       SendCommandLine::Action::Error,
       {},
       "Missing value after '--import-names'."},
  };
  for (const auto& c : cases) {
    const SendCommandLine line = ParseSendCommandLine(c.arguments);
    const std::string at = testing::PrintToString(c.arguments);
    EXPECT_EQ(line.action, c.action) << at;
    EXPECT_EQ(line.namesFile, c.file) << at;
    EXPECT_EQ(line.error, c.error) << at;
  }
}

TEST(NamesTransfer, ExportThenImportOfAnEditedFileListsAndStoresTheChanges) {
  QTemporaryDir folder;
  const QString ini = folder.filePath(QStringLiteral("SaveIRpatch.ini"));
  // The name of channel 1 is stored under key 0 of [IR通道], as the exported row 1,,电视 shows: stored
  // keys count from 0 and CSV channel numbers from 1.
  ASSERT_TRUE(
      WriteFile(ini, QStringEncoder("GBK").encode(QStringLiteral("[IR通道]\r\n0=电视\r\n"))));
  IniFile settings(ini.toStdString());
  const QString csv = folder.filePath(QStringLiteral("names.csv"));
  const NamesTransfer exported = ExportNamesTo(settings, csv);
  EXPECT_EQ(exported.status, kExitOk) << exported.error.toStdString();
  QByteArray bytes = FileBytes(csv);
  // A row with an empty key column holds the channel's name; 1,1, is key 1 of channel 1 with no
  // name, so unnamed keys are exported too.
  ASSERT_TRUE(bytes.startsWith(QStringLiteral("通道,按键,名称\r\n1,,电视\r\n1,1,\r\n").toUtf8()));

  bytes.replace(QStringLiteral("1,,电视").toUtf8(), QStringLiteral("1,,客厅").toUtf8());
  // The CRLFs on both sides make the match hit only the whole row 3,37, and not a longer row that
  // merely begins with it.
  bytes.replace(QStringLiteral("\r\n3,37,\r\n").toUtf8(),
                QStringLiteral("\r\n3,37,音量\r\n").toUtf8());
  ASSERT_TRUE(WriteFile(csv, bytes));
  const NamesTransfer imported = ImportNamesFrom(settings, csv);
  EXPECT_EQ(imported.status, kExitOk) << imported.error.toStdString();
  EXPECT_EQ(imported.output, QStringLiteral("channel 1 name: \"电视\" -> \"客厅\"\n"
                                            "channel 3 key 37: \"\" -> \"音量\"\n"
                                            "2 names changed\n"));
  // The key name lands in [红外通道IR2] as 按键37, so channel 3 is stored in the section numbered 2,
  // while the unchanged unnamed rows add nothing to the file.
  EXPECT_EQ(FileBytes(ini), QStringEncoder("GBK").encode(QStringLiteral(
                                "[IR通道]\r\n0=客厅\r\n[红外通道IR2]\r\n按键37=音量\r\n")));
}

TEST(NamesTransfer, ARefusedFileOrPlaceFailsWithItsReasonAndStoresNothing) {
  QTemporaryDir folder;
  const QString ini = folder.filePath(QStringLiteral("SaveIRpatch.ini"));
  IniFile settings(ini.toStdString());
  const QString csv = folder.filePath(QStringLiteral("names.csv"));
  ASSERT_TRUE(WriteFile(csv, QStringLiteral("通道,按键,名称\r\n1,1,一\r\n1,200,二\r\n").toUtf8()));
  NamesTransfer done = ImportNamesFrom(settings, csv);
  EXPECT_EQ(done.status, kExitDataError);
  EXPECT_TRUE(done.error.contains(QStringLiteral("line 3: 按键须为 1 到 100")))
      << done.error.toStdString();
  EXPECT_FALSE(QFile::exists(ini));

  // A names file that does not exist gives kExitNoInput, and an export into a folder that does not
  // exist gives kExitCantCreate.
  done = ImportNamesFrom(settings, folder.filePath(QStringLiteral("missing.csv")));
  EXPECT_EQ(done.status, kExitNoInput);
  done = ExportNamesTo(settings, folder.filePath(QStringLiteral("no/such/names.csv")));
  EXPECT_EQ(done.status, kExitCantCreate);
  EXPECT_TRUE(done.error.startsWith(QStringLiteral("cannot write "))) << done.error.toStdString();
}

}  // namespace
