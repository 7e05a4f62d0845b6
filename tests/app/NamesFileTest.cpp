/*
 * Checks exporting and importing names from the channel menu. Export writes a UTF-8 CSV with a
 * header row. Channel rows leave the key column empty, and key rows follow them. Import first
 * parses the file into a preview dialog that lists the changes and stores nothing. Only the
 * preview's import button writes the settings file and updates the channel list and key labels. A
 * file that cannot be parsed, or one that changes nothing, gets a single message and no dialog,
 * and the settings file stays unwritten.
 */
#include "tests/app/AppFixture.h"

#include "app/NamesImportDialog.h"
#include "app/RadioList.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using NamesFile = AppFixture;

// Returns true only when the file opened and every byte was written, so a short write counts as a
// failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST_F(NamesFile, TheChannelMenuExportsAndImportsAfterAPreviewWithoutSending) {
  // The settings number channels from index 0, but the CSV numbers them from 1. So the section for
  // index 0 and the entry "0=" appear as channel 1 in the exported rows.
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n0=电视\r\n[红外通道IR0]\r\n按键5=电源\r\n")));
  Start();
  // Drains the frame sent at start-up, so the final check sees only the frame that the channel
  // click sends.
  Sent();
  const auto* exportAction = window->findChild<QAction*>(QStringLiteral("exportNamesAction"));
  const auto* importAction = window->findChild<QAction*>(QStringLiteral("importNamesAction"));
  ASSERT_NE(exportAction, nullptr);
  ASSERT_NE(importAction, nullptr);
  EXPECT_TRUE(ui.channelMenu->actions().contains(exportAction));
  EXPECT_TRUE(ui.channelMenu->actions().contains(importAction));
  EXPECT_EQ(exportAction->text(), QStringLiteral("导出名称…"));
  EXPECT_EQ(importAction->text(), QStringLiteral("导入名称…"));

  const QString exported = folder.filePath(QStringLiteral("名称.csv"));
  ASSERT_TRUE(ExportNamesFile(*session, exported, reports));
  QFile file(exported);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray csv = file.readAll();
  EXPECT_TRUE(csv.startsWith(QStringLiteral("通道,按键,名称\r\n1,,电视\r\n").toUtf8()));
  EXPECT_TRUE(csv.contains(QStringLiteral("\r\n1,5,电源\r\n").toUtf8()));

  // The lab's edit: channel 1 renamed, key 5 and a key of channel 2 named.
  const QString edited = folder.filePath(QStringLiteral("改.csv"));
  // Four rows, so the preview lists four changes: channel 1 is renamed, key 5 is renamed, key 6 is
  // newly named, and a key on channel 2 is newly named.
  ASSERT_TRUE(WriteFile(edited, QStringLiteral("通道,按键,名称\r\n1,,客厅电视\r\n1,5,待机\r\n"
                                               "1,6,电源\r\n2,9,静音\r\n")
                                    .toUtf8()));
  const QByteArray before = ReadSettings();
  QPointer<NamesImportDialog> preview = PreviewNamesImport(*session, edited, reports, window.get());
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  auto* table = preview->findChild<QTableWidget*>(QStringLiteral("importChanges"));
  ASSERT_EQ(table->rowCount(), 4);
  // Row 1 is key 5; column 2 holds its stored name and column 3 the name the file brings.
  EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("电源"));
  EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("待机"));
  // Nothing is stored while the preview is shown.
  EXPECT_EQ(ReadSettings(), before);
  QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("importButton")),
                    Qt::LeftButton);
  EXPECT_TRUE(preview.isNull() || !preview->isVisible());
  // The import writes the file back in GBK. It adds key 6 under the existing section and opens a
  // new section, at index 1, for channel 2.
  EXPECT_EQ(ReadSettings(),
            Gbk(QStringLiteral("[IR通道]\r\n0=客厅电视\r\n[红外通道IR0]\r\n按键5=待机"
                               "\r\n按键6=电源\r\n[红外通道IR1]\r\n按键9=静音\r\n")));
  EXPECT_EQ(ui.channelList->Items()[0], QStringLiteral("客厅电视"));
  EXPECT_EQ(ui.keys[5]->text(), QStringLiteral("待机"));
  EXPECT_EQ(ui.keys[6]->text(), QStringLiteral("电源"));
  // ClickChannel takes the zero-based index, so 1 shows channel 2, the one whose key 9 was just
  // named.
  ClickChannel(1);
  EXPECT_EQ(ui.keys[9]->text(), QStringLiteral("静音"));
  EXPECT_EQ(Sent(), ChannelFrame(1));
  // reports.shown collects every message shown; an empty list means the whole export and import
  // reported nothing.
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(NamesFile, ARefusedFileOrOneThatChangesNothingSaysSoAndStoresNothing) {
  Start();
  const QString bad = folder.filePath(QStringLiteral("bad.csv"));
  ASSERT_TRUE(WriteFile(bad, QStringLiteral("通道,按键,名称\r\n1,1,一\r\n1,2,灯😀\r\n").toUtf8()));
  EXPECT_EQ(PreviewNamesImport(*session, bad, reports, window.get()), nullptr);
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("message: 无法导入 ") + bad +
                                          QStringLiteral("：第3行：")))
      << reports.shown[0].toStdString();
  const QString same = folder.filePath(QStringLiteral("same.csv"));
  // Key 1 has no name and the file gives it an empty name, so the import would change nothing and
  // is refused.
  ASSERT_TRUE(WriteFile(same, QStringLiteral("通道,按键,名称\r\n1,1,\r\n").toUtf8()));
  EXPECT_EQ(PreviewNamesImport(*session, same, reports, window.get()), nullptr);
  ASSERT_EQ(reports.shown.size(), 2);
  EXPECT_TRUE(reports.shown[1].contains(QStringLiteral("没有要修改的")));
  // Neither refusal creates the settings file.
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

}  // namespace
