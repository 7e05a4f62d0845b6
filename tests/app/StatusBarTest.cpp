/*
 * Tests what the status bar shows and how failures are worded. After start-up the port line gives
 * the name, the canonical device path, the speed and framing, and the open state. The frame line
 * gives a time of day, then the channel, key and caption, then the frame's bytes in hex. A line
 * that stalls is only a warning. A line that vanishes or a closed port is a warning as well as one
 * error box, and the logged frame's outcome records which of these happened. OpenFailureText turns
 * an OpenFailure into words chosen by its error kind, the holding process, the device's group and
 * whether the port is a device or a network address.
 */
#include "tests/app/AppFixture.h"

#include "app/OpenFailure.h"
#include "app/PortChooser.h"
#include "app/RadioList.h"
#include "app/StatusBar.h"
#include "link/SerialPort.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>

namespace {

using StatusBarTest = AppFixture;

// Matches "HH:MM:SS.mmm" followed by two spaces, 14 characters in all, which is why the check
// below compares text.mid(14).
const QRegularExpression kTimeOfDay(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  "));

TEST_F(StatusBarTest, ShowsThePortAndTheLastFrameOfAKeyPressAndAChannelChange) {
  WriteSettings(
      Gbk(QStringLiteral("[IR通道]\r\n0=电视\r\n2=空调\r\n[红外通道IR0]\r\n按键37=音量加\r\n")));
  Start();
  // The bar shows the resolved device path, so the expected text resolves the test line's slave
  // path the same way.
  const QString device = QFileInfo(QString::fromStdString(com1.SlavePath())).canonicalFilePath();
  EXPECT_EQ(ui.statusBar->PortText(), QStringLiteral("COM1（%1）9600 8N1 已打开").arg(device));
  EXPECT_FALSE(ui.statusBar->PortWarned());

  // Each step acts and then checks the frame line. The first step does nothing and checks
  // start-up's channel frame. Channels are shown 1-based: channel index 0 shows as 通道1 and sends
  // 01 01, and ClickChannel(2) shows 通道3 with 03 03. The key's number is the second byte in hex:
  // 37 is 25, and 100 is 64. Key 100 has no name in the settings, so its caption is IRButton100.
  const struct {
    std::function<void()> act;
    QString shown;
  } steps[] = {
      {[] {}, QStringLiteral("通道1 电视  选择通道  3E 00 00 00 00 01 01 0D")},
      {[this] { ClickKey(37); },
       QStringLiteral("通道1 电视  按键37 音量加  3E 25 01 00 00 00 00 0D")},
      {[this] { ClickChannel(2); },
       QStringLiteral("通道3 空调  选择通道  3E 00 00 00 00 03 03 0D")},
      {[this] { ClickKey(100); },
       QStringLiteral("通道3 空调  按键100 IRButton100  3E 64 01 00 00 00 00 0D")},
  };
  for (const auto& step : steps) {
    step.act();
    const QString text = ui.statusBar->FrameText();
    EXPECT_TRUE(kTimeOfDay.match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(text.mid(14), step.shown);
    EXPECT_FALSE(ui.statusBar->FrameWarned());
  }
  // The bar catches up by itself once the program is idle.
  ClickKey(2);
  QCoreApplication::processEvents();
  // Reads the label itself rather than FrameText, so the check covers what is actually on screen
  // once events are processed.
  EXPECT_TRUE(ui.statusBar->findChild<QLabel*>(QStringLiteral("frameStatus"))
                  ->text()
                  .contains(QStringLiteral("按键2 IRButton2")));
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(StatusBarTest, AStalledLineIsAWarningWithTheLostFrameAndNoBox) {
  Start();
  Sent();
  com1.FillLine();
  ClickKey(5);  // waits out the write's time limit
  const QString text = ui.statusBar->FrameText();
  // A timed-out write is worded on the bar, names the lost frame at the end and opens no report
  // box.
  EXPECT_TRUE(text.startsWith(QStringLiteral("控制器未接收：发送超时  "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("按键5 IRButton5  3E 05 01 00 00 00 00 0D")));
  EXPECT_TRUE(ui.statusBar->FrameWarned());
  EXPECT_TRUE(reports.shown.isEmpty());
  ASSERT_FALSE(session->Log().Frames().empty());
  EXPECT_EQ(session->Log().Frames().back().outcome, SentFrame::Outcome::kNotTaken);
  // After the line is drained, the next successful frame clears the warning.
  com1.ReadAll(0);  // the line takes frames again
  ClickKey(6);
  EXPECT_FALSE(ui.statusBar->FrameWarned());
}

TEST_F(StatusBarTest, AVanishedLineIsAWarningBesideTheErrorBox) {
  Start();
  // With the other end of the line closed, the write itself fails. That gives one error box and,
  // unlike a stall, a logged outcome of kLineGone.
  com1.CloseMaster();
  ClickKey(6);
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("error: WriteFile function failed")));
  const QString text = ui.statusBar->FrameText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("串口线路已断开：未发送  "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("3E 06 01 00 00 00 00 0D")));
  EXPECT_EQ(session->Log().Frames().back().outcome, SentFrame::Outcome::kLineGone);
}

TEST_F(StatusBarTest, AFrameForAClosedPortIsShownAndLogged) {
  Start();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // close
  EXPECT_TRUE(ui.statusBar->PortText().endsWith(QStringLiteral("9600 8N1 已关闭")));
  // The press on the closed port still adds exactly one frame to the log, marked kNotOpen.
  const std::size_t logged = session->Log().Frames().size();
  ClickKey(8);
  EXPECT_TRUE(ui.statusBar->FrameText().startsWith(QStringLiteral("串口未打开：未发送  ")));
  ASSERT_EQ(session->Log().Frames().size(), logged + 1);
  EXPECT_EQ(session->Log().Frames().back().outcome, SentFrame::Outcome::kNotOpen);
  EXPECT_EQ(reports.shown, QStringList(QStringLiteral("error: Port Not Open.")));
}

TEST(OpenFailureText, SaysWhyInPlainWords) {
  // The kind is the one the system's code has, as the port classifies it.
  const auto failure = [](int code, std::optional<std::pair<long, QString>> holder = {},
                          QString group = {}, PortMedium medium = PortMedium::kDevice) {
    // The kind comes from SerialErrorKindOf for the open step, so each case checks both the
    // classification of the errno and the wording.
    return OpenFailure{QStringLiteral("COM1"),
                       QStringLiteral("/dev/ttyS0"),
                       SerialErrorKindOf(SerialStep::kOpen, code, medium),
                       QStringLiteral("Unable to open com port (Error: %1)").arg(code),
                       holder,
                       group};
  };
  // EBUSY with a holder names its pid and program. EAGAIN reads the same as EBUSY. EACCES with a
  // group names that group, while EPERM has no group to name. ENOENT and ENXIO on a device say it
  // is missing and give its path, but ENXIO on a network port means the host name has no address.
  // EIO falls back to the raw message. A group of root gets udev advice instead of group advice.
  const struct {
    OpenFailure failure;
    QString text;
  } cases[] = {
      {failure(EBUSY, {{4242, QStringLiteral("minicom")}}),
       QStringLiteral("COM1 打开失败：串口已被占用（进程 4242 minicom）")},
      {failure(EBUSY), QStringLiteral("COM1 打开失败：串口已被占用")},
      {failure(EAGAIN), QStringLiteral("COM1 打开失败：串口已被占用")},  // another's flock
      {failure(EACCES, {}, QStringLiteral("dialout")),
       QStringLiteral("COM1 打开失败：没有权限：用户须属于设备所属的组 dialout（Debian 上为 "
                      "dialout），重新登录后生效")},
      {failure(EPERM),
       QStringLiteral("COM1 打开失败：没有权限：用户须属于设备所属的组（Debian 上为 dialout），"
                      "重新登录后生效")},
      {failure(ENOENT), QStringLiteral("COM1 打开失败：设备不存在（/dev/ttyS0）")},
      {failure(ENXIO), QStringLiteral("COM1 打开失败：设备不存在（/dev/ttyS0）")},
      {failure(ENXIO, {}, {}, PortMedium::kNetwork),
       QStringLiteral("COM1 打开失败：主机名没有地址")},
      {failure(EIO), QStringLiteral("COM1 打开失败：Unable to open com port (Error: 5)")},
      // The machine's console is not a busy port.
      {OpenFailure{QStringLiteral("COM1"),
                   QStringLiteral("/dev/ttyS0"),
                   SerialErrorKind::kConsole,
                   QStringLiteral("Unable to open com port (Error: 16)"),
                   {},
                   {}},
       QStringLiteral("COM1 打开失败：系统控制台，不能作串口使用")},
      // Joining group root is no advice: a udev rule is.
      {failure(EACCES, {}, QStringLiteral("root")),
       QStringLiteral("COM1 打开失败：没有权限：只有 root 可以打开 /dev/ttyS0；可用 udev 规则授予"
                      "访问权限，例如 /etc/udev/rules.d/50-orvix.rules 中写 "
                      "KERNEL==\"ttyS0\", GROUP=\"dialout\", MODE=\"0660\"")},
  };
  // The raw message is streamed on failure so the failing case can be identified.
  for (const auto& c : cases)
    EXPECT_EQ(OpenFailureText(c.failure), c.text) << c.failure.message.toStdString();
}

TEST(OpenFailureText, ANetworkPortThatFailsIsANetworkFault) {
  const auto failure = [](int code) {
    // The device path is empty here, which is why the EINVAL case below ends without a path in
    // parentheses.
    return OpenFailure{QStringLiteral("tcp://box:4001"),
                       QString(),
                       SerialErrorKindOf(SerialStep::kOpen, code, PortMedium::kNetwork),
                       QStringLiteral("Unable to open com port (Error: %1)").arg(code),
                       {},
                       {}};
  };
  // Each known network errno gets its own words after the network-fault prefix. EHOSTUNREACH has
  // none, so the raw message is used.
  const struct {
    int code;
    QString text;
  } cases[] = {
      {ECONNREFUSED, QStringLiteral("服务器拒绝连接")},
      {ETIMEDOUT, QStringLiteral("服务器无应答")},
      {ENXIO, QStringLiteral("主机名没有地址")},
      {ECONNRESET, QStringLiteral("连接被断开")},
      {EHOSTUNREACH, QStringLiteral("Unable to open com port (Error: %1)").arg(EHOSTUNREACH)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenFailureText(failure(c.code)),
              QStringLiteral("tcp://box:4001 打开失败：网络故障：") + c.text)
        << c.code;
  }
  // An ill-formed name is no fault of the network.
  EXPECT_EQ(OpenFailureText(failure(EINVAL)),
            QStringLiteral("tcp://box:4001 打开失败：设备不存在"));
}

TEST_F(StatusBarTest, ARefusedNetworkPortIsWordedAsANetworkFault) {
  Start();
  // Nothing listens on port 1 of the loopback address.
  EXPECT_THROW(session->ChoosePort("tcp://127.0.0.1:1"), SerialPortError);
  EXPECT_EQ(ui.statusBar->PortText(),
            QStringLiteral("tcp://127.0.0.1:1 打开失败：网络故障：服务器拒绝连接"));
  EXPECT_TRUE(ui.statusBar->PortWarned());
}

TEST_F(StatusBarTest, AnOpeningThatFailsSaysWhyWithThePort) {
  // A live process's lock file on COM1's device.
  QProcess holder;
  holder.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(holder.waitForStarted());
  // The lock file is named LCK.. plus the device's file name and lives in the lock folder. It
  // holds the live sleep process's pid, so start-up finds the port taken and can name the holder.
  const QString lockFile = LockFolder() + QStringLiteral("/LCK..") +
                           QFileInfo(QString::fromStdString(com1.SlavePath())).fileName();
  {
    QFile lock(lockFile);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(holder.processId()) + '\n');
  }
  Start();
  EXPECT_EQ(reports.shown.value(0), QStringLiteral("message: 串口坏或者已被占用！"));
  EXPECT_EQ(ui.statusBar->PortText(),
            QStringLiteral("COM1 打开失败：串口已被占用（进程 %1 sleep）").arg(holder.processId()));
  EXPECT_TRUE(ui.statusBar->PortWarned());

  // A choice of a port without a device: the error box, and the bar says why.
  QFile::remove(lockFile);
  // With the lock gone, the toggle opens the port and the warning clears.
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  ASSERT_TRUE(session->PortOpen());
  EXPECT_FALSE(ui.statusBar->PortWarned());
  // Setting the chooser's text is enough to attempt opening COM9. There is no such device, so the
  // attempt fails with an error box and the bar's reason.
  ui.portChooser->setCurrentText(QStringLiteral("COM9"));
  EXPECT_TRUE(ui.statusBar->PortText().startsWith(QStringLiteral("COM9 打开失败：设备不存在（")))
      << ui.statusBar->PortText().toStdString();
  EXPECT_TRUE(reports.shown.last().startsWith(QStringLiteral("error: Unable to open com port")));
}

}  // namespace
