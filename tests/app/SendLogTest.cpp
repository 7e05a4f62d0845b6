/*
 * Checks the send log. SendLogCsv renders frames as UTF-8 CSV. SendLog keeps a bounded window of
 * the newest frames while counting every frame appended. The send-log window, opened from the
 * channel menu, lists every logged frame, saves through the same CSV rendering, and closes on Esc
 * or Ctrl+W. Key presses refused while the port is closed are logged, and the window sizes its
 * columns to fit their text.
 */
#include "tests/app/AppFixture.h"

#include "app/SendLogWindow.h"
#include "core/SendLog.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace {

// Builds a frame with a fixed time and port, so every CSV timestamp and port cell is predictable.
SentFrame Frame(int channel, QString channelName, int key, QString keyName,
                SentFrame::Outcome outcome = SentFrame::Outcome::kSent) {
  SentFrame frame;
  frame.time = QDateTime(QDate(2024, 3, 5), QTime(14, 3, 5, 120)).toMSecsSinceEpoch();
  frame.port = QStringLiteral("COM1");
  frame.channel = channel;
  frame.channelName = std::move(channelName);
  frame.key = key;
  frame.keyName = std::move(keyName);
  // The second byte carries the key, so each frame's hex column differs: key 37 shows as 25 and
  // key 100 as 64.
  frame.bytes = {0x3E, static_cast<std::uint8_t>(key), 0x01, 0, 0, 0, 0, 0x0D};
  frame.outcome = outcome;
  return frame;
}

TEST(SendLogCsv, IsUtf8WithAHeaderAndQuotesWhereNeeded) {
  // Key 0 marks a channel selection, shown with an empty key name. The comma in the channel name
  // forces quoting, and a client origin puts the client text in the last column.
  SentFrame fromClient = Frame(7, QStringLiteral("窗帘, 左"), 0, QString());
  fromClient.origin = FrameOrigin::kClient;
  fromClient.client = QStringLiteral("lirc unix#3");
  const std::deque<SentFrame> frames = {
      Frame(0, QStringLiteral("电视"), 37, QStringLiteral("音量加")),
      fromClient,
      Frame(2, QStringLiteral("空调"), 100, QStringLiteral("说\"开\""),
            SentFrame::Outcome::kNotTaken),
  };
  // The channel column shows the frame's channel plus one (0, 7 and 2 become 1, 8 and 3). Fields
  // holding a comma or a quote are quoted with inner quotes doubled, and every line ends in CRLF.
  const QByteArray expected = QStringLiteral(
                                  "时间,端口,通道,通道名称,按键,按键名称,字节,结果,来源\r\n"
                                  "2024-03-05 14:03:05.120,COM1,1,电视,37,音量加,3E 25 01 00 00 "
                                  "00 00 0D,已发送,操作员\r\n"
                                  "2024-03-05 14:03:05.120,COM1,8,\"窗帘, 左\",选择通道,,3E 00 01 "
                                  "00 00 00 00 0D,已发送,lirc unix#3\r\n"
                                  "2024-03-05 14:03:05.120,COM1,3,空调,100,\"说\"\"开\"\"\",3E 64 "
                                  "01 00 00 00 00 0D,控制器未接收：发送超时,操作员\r\n")
                                  .toUtf8();
  EXPECT_EQ(SendLogCsv(frames), expected) << SendLogCsv(frames).toStdString();
  // An empty list yields only the header line, CRLF included.
  EXPECT_EQ(SendLogCsv({}), expected.left(expected.indexOf('\n') + 1));
}

TEST(SendLog, KeepsTheNewestTenThousand) {
  SendLog log;
  for (int i = 1; i <= 10005; ++i)
    log.Append(Frame(0, {}, i % 100 + 1, QString::number(i)));
  // After 10005 appends, the five oldest frames are dropped, so the front frame is number 6.
  // Appended still counts all 10005.
  EXPECT_EQ(log.Frames().size(), 10000u);
  EXPECT_EQ(log.Appended(), 10005u);
  EXPECT_EQ(log.Frames().front().keyName, QStringLiteral("6"));
  EXPECT_EQ(log.Frames().back().keyName, QStringLiteral("10005"));
}

using SendLogWindowTest = AppFixture;

TEST_F(SendLogWindowTest, TheMenuItemShowsEveryFrameNewestLastAndSavesThemAsCsv) {
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n1=空调\r\n")));
  Start();
  ASSERT_EQ(ui.showSendLogAction->text(), QStringLiteral("发送记录"));
  ASSERT_TRUE(ui.channelMenu->actions().contains(ui.showSendLogAction));
  // The start-up channel frame and this key frame give two rows before the window opens.
  ClickKey(12);
  ui.showSendLogAction->trigger();
  ASSERT_TRUE(ui.sendLogWindow->isVisible());
  EXPECT_FALSE(ui.sendLogWindow->isModal());
  // Frames sent while it is shown join the list once the program is idle.
  ClickChannel(1);
  // New rows join only when the event loop runs, so events are processed before counting.
  QCoreApplication::processEvents();
  const QAbstractItemModel* rows =
      ui.sendLogWindow->findChild<QTableView*>(QStringLiteral("sendLogTable"))->model();
  ASSERT_EQ(rows->rowCount(), 3);
  const auto row = [&](int r) {
    QStringList cells;
    // Column 0 holds the send time, which differs between runs, so comparison starts at column 1.
    for (int c = 1; c < rows->columnCount(); ++c)
      cells << rows->index(r, c).data().toString();
    return cells;
  };
  // A channel without a stored name shows a label built from its number, and its selection frame
  // carries the channel in two of its bytes.
  EXPECT_EQ(row(0), QStringList({"COM1", "1", QStringLiteral("IR1（通道1）"),
                                 QStringLiteral("选择通道"), "", "3E 00 00 00 00 01 01 0D",
                                 QStringLiteral("已发送"), QStringLiteral("操作员")}));
  EXPECT_EQ(row(1), QStringList({"COM1", "1", QStringLiteral("IR1（通道1）"),
                                 QStringLiteral("按键12"), "IRButton12", "3E 0C 01 00 00 00 00 0D",
                                 QStringLiteral("已发送"), QStringLiteral("操作员")}));
  EXPECT_EQ(row(2), QStringList({"COM1", "2", QStringLiteral("空调"), QStringLiteral("选择通道"),
                                 "", "3E 00 00 00 00 02 02 0D", QStringLiteral("已发送"),
                                 QStringLiteral("操作员")}));
  EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("时间"));

  const QString path = folder.filePath(QStringLiteral("记录.csv"));
  ASSERT_TRUE(ui.sendLogWindow->SaveCsv(path));
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved file matches the CSV rendering of the whole log byte for byte.
  EXPECT_EQ(saved.readAll(), SendLogCsv(session->Log().Frames()));
  // A place that cannot be written says so.
  EXPECT_FALSE(ui.sendLogWindow->SaveCsv(folder.filePath(QStringLiteral("no/such/dir.csv"))));
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("message: 无法保存发送记录到 ")));
}

TEST_F(SendLogWindowTest, EscAndCtrlWCloseTheWindow) {
  Start();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } closers[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}};
  for (const auto& closer : closers) {
    ui.showSendLogAction->trigger();
    // The window is activated and awaited, so the key goes to it rather than to the main window.
    ui.sendLogWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.sendLogWindow));
    auto* table = ui.sendLogWindow->findChild<QTableView*>(QStringLiteral("sendLogTable"));
    table->setFocus();
    QTest::keyClick(table, closer.key, closer.modifiers);
    EXPECT_FALSE(ui.sendLogWindow->isVisible()) << closer.key;
  }
  // Closing the log window leaves the main window shown.
  EXPECT_TRUE(window->isVisible());
}

TEST_F(SendLogWindowTest, KeyPressesRefusedWhileThePortIsClosedAreLoggedAndColumnsFitTheirTexts) {
  const QString longName = QStringLiteral("客厅左侧的电视机顶盒（备用）");
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n0=") + longName + QStringLiteral("\r\n")));
  Start();
  // This click closes the port that start-up opened.
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // close
  ClickKey(8);
  ASSERT_FALSE(session->Log().Frames().empty());
  const SentFrame& refused = session->Log().Frames().back();
  EXPECT_EQ(refused.key, 8);
  // A press refused because the port is closed is still logged, with outcome kNotOpen.
  EXPECT_EQ(refused.outcome, SentFrame::Outcome::kNotOpen);
  EXPECT_TRUE(OutcomeText(refused.outcome).startsWith(QStringLiteral("串口未打开")));

  ui.showSendLogAction->trigger();
  auto* table = ui.sendLogWindow->findChild<QTableView*>(QStringLiteral("sendLogTable"));
  const QAbstractItemModel* rows = table->model();
  const int last = rows->rowCount() - 1;
  // Column 7 holds the outcome text.
  EXPECT_EQ(rows->index(last, 7).data().toString(), OutcomeText(SentFrame::Outcome::kNotOpen));
  // Every cell's text fits its column, the long channel name too.
  for (int c = 0; c < rows->columnCount() - 1; ++c) {
    for (int r = 0; r < rows->rowCount(); ++r) {
      const QString text = rows->index(r, c).data().toString();
      EXPECT_GE(table->columnWidth(c), table->fontMetrics().horizontalAdvance(text))
          << c << " " << text.toStdString();
    }
  }
}

}  // namespace
