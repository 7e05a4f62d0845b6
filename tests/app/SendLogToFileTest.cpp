/*
 * Tests the send log window's "log to file" box. LogToFile with a path checks the box and starts
 * appending a CSV header and then one line per sent frame. Logging goes on across a restart into
 * the same file. LogToFile with an empty path clears the box, and nothing more is written in that
 * run or the next. A path that cannot be opened is refused with one error report, the box stays
 * clear and the settings keep no send-log section.
 */
#include "tests/app/AppFixture.h"

#include "app/SendLogWindow.h"
#include "core/SendLog.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTest>

namespace {

using SendLogToFile = AppFixture;

TEST_F(SendLogToFile, LogToFileAppendsEveryFrameOfThisAndLaterRunsUntilTurnedOff) {
  Start();
  ui.showSendLogAction->trigger();
  auto* check = ui.sendLogWindow->findChild<QCheckBox*>(QStringLiteral("logToFileCheck"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->text(), QStringLiteral("记录到文件"));
  EXPECT_FALSE(check->isChecked());
  const QString path = folder.filePath(QStringLiteral("全部记录.csv"));
  // Only frames sent after this call reach the file, so start-up's channel frame, already in the
  // log, is not in it.
  ASSERT_TRUE(ui.sendLogWindow->LogToFile(path));
  EXPECT_TRUE(check->isChecked());
  ClickKey(3);
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // close: the refused press is kept too
  ClickKey(4);
  QByteArray expected = SendLogCsvHeader();
  // The last two logged frames are those of keys 3 and 4; the press of key 4 was refused by the
  // closed port but is still logged and written.
  for (std::size_t i = session->Log().Frames().size() - 2; i < session->Log().Frames().size(); ++i)
    expected += SendLogCsvLine(session->Log().Frames()[i]);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), expected);
  file.close();

  // The next run goes on appending to the remembered file, under the same header.
  Stop();
  Start();
  ui.showSendLogAction->trigger();
  check = ui.sendLogWindow->findChild<QCheckBox*>(QStringLiteral("logToFileCheck"));
  EXPECT_TRUE(check->isChecked());
  // Start-up's channel frame is in it already.
  expected += SendLogCsvLine(session->Log().Frames().front());
  ClickKey(5);
  // Back() is key 5's frame, which came after the start-up frame added above.
  expected += SendLogCsvLine(session->Log().Frames().back());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), expected);
  file.close();

  // Turned off, nothing more is appended, in this run or the next.
  ASSERT_TRUE(ui.sendLogWindow->LogToFile(QString()));
  EXPECT_FALSE(check->isChecked());
  ClickKey(6);
  Stop();
  Start();
  ClickKey(7);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is unchanged: keys 6 and 7 and the second restart's channel frame are all missing
  // from it.
  EXPECT_EQ(file.readAll(), expected);
  // The only report is the refusal of key 4 while the port was closed.
  EXPECT_TRUE(reports.shown.contains(QStringLiteral("error: Port Not Open.")));
  EXPECT_EQ(reports.shown.size(), 1) << reports.shown.join('\n').toStdString();
}

TEST_F(SendLogToFile, AFileThatCannotBeWrittenIsRefusedAndTheBoxStaysClear) {
  Start();
  ui.showSendLogAction->trigger();
  // The subfolder does not exist, so the file cannot be opened.
  EXPECT_FALSE(ui.sendLogWindow->LogToFile(folder.filePath(QStringLiteral("no/such/log.csv"))));
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("error: 无法打开发送记录文件 ")))
      << reports.shown[0].toStdString();
  EXPECT_FALSE(
      ui.sendLogWindow->findChild<QCheckBox*>(QStringLiteral("logToFileCheck"))->isChecked());
  // Gbk gives the header's bytes as they are stored, because the settings file is compared as raw
  // bytes.
  EXPECT_FALSE(ReadSettings().contains(Gbk(QStringLiteral("[发送记录]"))));
}

}  // namespace
