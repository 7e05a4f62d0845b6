/*
 * Tests ControllerSession on its own, with no window: each test builds the session from
 * StartupInputs and a RecordingReports, starts it, and then drives it through presses, channel
 * choices, renames, client sends and port changes. Pseudo-terminals stand in as the serial lines,
 * and each test reads back from them the exact bytes that were written. The Session fixture's
 * members must be set up in order: WriteSettings goes before Start, and Start goes before Stored
 * or any call on the session. Outcomes are checked in four places: the bytes on the line, the
 * reports shown, the signals caught by QSignalSpy, and the session's log.
 */
#include "core/ControllerSession.h"

#include "link/Frames.h"
#include "link/HexText.h"
#include "link/SerialPortError.h"
#include "posix/PseudoTerminal.h"
#include "settings/GbkText.h"
#include "settings/IniFile.h"
#include "settings/PathText.h"
#include "tests/support/RecordingReports.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Builds the raw bytes of a key frame the same way the session does: the key number becomes one
// byte, then two hex digits, then the frame text, then bytes again. Because of this, the tests
// compare whole frames and never spell the bytes out.
std::string KeyFrame(int n) {
  return HexToBytes(KeyFrameText(ByteToHex(static_cast<std::uint8_t>(n))));
}

// Gives the raw bytes of the channel-select frame for channel index k, where 0 is the first
// channel.
std::string ChannelFrame(int k) {
  return HexToBytes(ChannelSelectFrameText(k));
}

// A session in a temporary executable folder, with pseudo-terminals as COM1 and COM2 and a missing
// device under every other name; no window anywhere.
class Session : public ::testing::Test {
 protected:
  // The executable path lies inside the temporary folder, so the session looks for SaveIRpatch.ini
  // next to it. That is the file WriteSettings fills in. Any port name other than COM1 or COM2
  // resolves to a path that does not exist, so opening it fails.
  Session() {
    EXPECT_TRUE(folder.isValid());
    EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locks")));
    inputs.executablePath = TextToPath(folder.filePath(QStringLiteral("Orvix")));
    const std::string missing = folder.filePath(QStringLiteral("no-such-device")).toStdString();
    inputs.resolvePort = [this, missing](const std::string& name) {
      if (name == "COM1")
        return com1.SlavePath();
      if (name == "COM2")
        return com2.SlavePath();
      return missing;
    };
    inputs.listPorts = [] { return std::vector<std::string>{"COM1", "COM2"}; };
    // Lock files go only into the test's own folder, so a test run never touches the system's lock
    // directories.
    inputs.roots.lockDirs = {folder.filePath(QStringLiteral("locks")).toStdString()};
  }

  // Writes the settings file (GBK text) before the session starts.
  void WriteSettings(const QString& content) {
    // This writes the same file name that the session reads from beside executablePath. It must
    // run before Start, or the session starts without these names.
    QFile file(folder.filePath(QStringLiteral("SaveIRpatch.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ToGbk(content).value());
  }

  // Makes the session and runs its start-up.
  ControllerSession& Start() {
    // The session is kept in the fixture so Stored and the tests can reach it after Start returns.
    session = std::make_unique<ControllerSession>(inputs, reports);
    session->Start();
    return *session;
  }

  // Returns the stored value of entry in section, "<none>" when missing.
  QString Stored(const QString& section, const QString& entry) const {
    const QByteArray value = session->Settings()->ReadString(
        ToGbk(section).value(), ToGbk(entry).value(), QByteArrayLiteral("<none>"));
    return FromGbk(value);
  }

  // The members are declared in this order so that the session, declared last, is destroyed first.
  // It goes away before the terminals, the inputs, the reports and the folder it uses.
  QTemporaryDir folder;
  PseudoTerminal com1;
  PseudoTerminal com2;
  StartupInputs inputs;
  RecordingReports reports;
  std::unique_ptr<ControllerSession> session;
};

// Section [IR通道] entry 0 names channel index 0, and section 红外通道IR0 holds that channel's key
// names. Index 1 has no stored name, so it gets the default label with the number shown one
// higher, "IR2（通道2）". Key 6 likewise falls back to "IRButton6".
TEST_F(Session, StartsOnChannelOneWithItsNamesAndItsFrameSent) {
  WriteSettings(QStringLiteral("[IR通道]\r\n0=客厅\r\n[红外通道IR0]\r\n按键5=音量\r\n"));
  ControllerSession& s = Start();
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
  EXPECT_TRUE(s.PortOpen());
  EXPECT_EQ(s.Channel(), 0);
  EXPECT_EQ(s.ChannelLabels()[0], QStringLiteral("客厅"));
  EXPECT_EQ(s.ChannelLabels()[1], QStringLiteral("IR2（通道2）"));
  EXPECT_EQ(s.KeyName(5), QStringLiteral("音量"));
  EXPECT_EQ(s.KeyName(6), QStringLiteral("IRButton6"));
  EXPECT_EQ(com1.ReadAll(), ChannelFrame(0));
  ASSERT_EQ(s.Log().Frames().size(), 1u);
  EXPECT_EQ(s.Log().Frames().back().channelName, QStringLiteral("客厅"));
  EXPECT_TRUE(std::filesystem::is_directory(s.SaveDir()));
}

// COM9 resolves to the missing device, so start-up fails. The test expects both reports, one
// PortOpenFailed signal, and a channel frame that is still shown and logged, with the outcome
// kNotOpen.
TEST_F(Session, StartWithoutThePortReportsBothBoxesAndKeepsTheFirstNames) {
  inputs.firstPort = "COM9";
  WriteSettings(QStringLiteral("[红外通道IR-1]\r\n按键3=\r\n[红外通道IR0]\r\n按键4=四\r\n"));
  session = std::make_unique<ControllerSession>(inputs, reports);
  QSignalSpy failed(session.get(), &ControllerSession::PortOpenFailed);
  QSignalSpy shown(session.get(), &ControllerSession::FrameSent);
  session->Start();
  EXPECT_EQ(reports.shown, QStringList({QStringLiteral("message: 串口坏或者已被占用！"),
                                        QStringLiteral("error: Port Not Open.")}));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_FALSE(session->PortOpen());
  EXPECT_EQ(session->Channel(), 0);
  // The channel's key names were not loaded: the first ones stay, an empty one empty.
  EXPECT_EQ(session->KeyName(3), QString());
  EXPECT_EQ(session->KeyName(4), QStringLiteral("IRButton4"));
  // Shown and logged as not sent.
  ASSERT_EQ(shown.count(), 1);
  EXPECT_EQ(shown[0][0].value<SentFrame>().outcome, SentFrame::Outcome::kNotOpen);
  ASSERT_EQ(session->Log().Frames().size(), 1u);
  EXPECT_EQ(session->Log().Frames()[0].outcome, SentFrame::Outcome::kNotOpen);
}

// The first ReadAll drains the start-up channel frame, so the later reads hold only what the key
// press wrote.
TEST_F(Session, AKeyPressSendsItsFrameAndBecomesTheCurrentKeyOnlyWhenSent) {
  ControllerSession& s = Start();
  com1.ReadAll();
  s.PressKey(37);
  EXPECT_EQ(com1.ReadAll(), KeyFrame(37));
  EXPECT_EQ(s.CurrentKey(), 37);
  EXPECT_EQ(s.Log().Frames().back().key, 37);
  EXPECT_EQ(s.Log().Frames().back().keyName, QStringLiteral("IRButton37"));
  EXPECT_EQ(s.Log().Frames().back().origin, FrameOrigin::kOperator);

  // Once the port is closed by the toggle, a press raises SerialPortError and leaves the current
  // key at 37, yet it still adds one entry to the log.
  s.TogglePort();
  ASSERT_FALSE(s.PortOpen());
  const std::size_t logged = s.Log().Frames().size();
  try {
    s.PressKey(5);
    FAIL() << "a key press on a closed port must raise";
  } catch (const SerialPortError& error) {
    EXPECT_STREQ(error.what(), "Port Not Open");
  }
  EXPECT_EQ(s.CurrentKey(), 37);
  // The refused press is logged as such.
  ASSERT_EQ(s.Log().Frames().size(), logged + 1);
  EXPECT_EQ(s.Log().Frames().back().key, 5);
  EXPECT_EQ(s.Log().Frames().back().outcome, SentFrame::Outcome::kNotOpen);
}

// Selecting index 2 while the port is open writes that channel's frame and loads the IR2 key
// names.
TEST_F(Session, AChannelChoiceThatCannotBeSentStaysChosenWithoutItsNames) {
  WriteSettings(QStringLiteral("[红外通道IR2]\r\n按键1=三一\r\n[红外通道IR3]\r\n按键1=四一\r\n"));
  ControllerSession& s = Start();
  com1.ReadAll();
  s.SelectChannel(2);
  EXPECT_EQ(com1.ReadAll(), HexToBytes("3E 00 00 00 00 03 03 0D"));
  EXPECT_EQ(s.KeyName(1), QStringLiteral("三一"));

  // With the port closed, selecting index 3 raises an error, but the channel still becomes 3 while
  // the IR2 names stay. Index -1 is then accepted without an error.
  s.TogglePort();
  EXPECT_THROW(s.SelectChannel(3), SerialPortError);
  EXPECT_EQ(s.Channel(), 3);
  EXPECT_EQ(s.KeyName(1), QStringLiteral("三一"));
  s.SelectChannel(-1);
  EXPECT_EQ(s.Channel(), -1);
}

// A rename is stored under the current channel's section, not under the channel where the key was
// pressed. Key 5 is pressed on index 0, index 1 is then selected, and the name lands in 红外通道IR1 as
// 按键5.
TEST_F(Session, ARenameIsStoredUnderTheCurrentChannelAndShown) {
  ControllerSession& s = Start();
  QSignalSpy renamed(&s, &ControllerSession::KeyNameChanged);
  s.RenameCurrentKey(QStringLiteral("没有按键"));  // no key pressed yet: nothing
  EXPECT_EQ(Stored(QStringLiteral("红外通道IR0"), QStringLiteral("按键")),
            QStringLiteral("<none>"));
  EXPECT_EQ(renamed.count(), 0);

  s.PressKey(5);
  s.SelectChannel(1);
  s.RenameCurrentKey(QStringLiteral("电源"));
  EXPECT_EQ(Stored(QStringLiteral("红外通道IR1"), QStringLiteral("按键5")), QStringLiteral("电源"));
  EXPECT_EQ(s.KeyName(5), QStringLiteral("电源"));
  ASSERT_EQ(renamed.count(), 1);
  EXPECT_EQ(renamed[0][0].toInt(), 5);

  // A character GBK cannot write: the plain box says which, nothing changes.
  s.RenameCurrentKey(QStringLiteral("笑😀"));
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("message: ")))
      << reports.shown[0].toStdString();
  EXPECT_EQ(s.KeyName(5), QStringLiteral("电源"));
}

// An empty name shows the default label, "IR3（通道3）" for index 2, but it is stored as an empty
// value rather than left missing. A list of seven names instead of eight raises invalid_argument.
TEST_F(Session, SavedChannelNamesShowAtOnceAndAreStoredAsTyped) {
  ControllerSession& s = Start();
  QStringList names;
  for (int k = 0; k < 8; ++k)
    names << QStringLiteral("通道名%1").arg(k);
  names[2] = QString();
  s.SaveChannelNames(names);
  EXPECT_EQ(s.ChannelLabels()[0], QStringLiteral("通道名0"));
  EXPECT_EQ(s.ChannelLabels()[2], QStringLiteral("IR3（通道3）"));
  EXPECT_EQ(Stored(QStringLiteral("IR通道"), QStringLiteral("2")), QString());
  EXPECT_EQ(s.StoredChannelNames()[7], QStringLiteral("通道名7"));
  EXPECT_EQ(s.Channel(), 0);
  EXPECT_THROW(s.SaveChannelNames(names.mid(1)), std::invalid_argument);
}

// The log ends up with four entries: the start-up channel frame, then the client's channel frame
// and its two key frames. The client frames are tagged kClient, and the current key stays empty.
TEST_F(Session, AClientSendsAChannelAndItsKeysTogetherInOrder) {
  ControllerSession& s = Start();
  com1.ReadAll();
  const std::vector<int> keys{3, 100};
  s.Send(FrameOrigin::kClient, 4, keys);
  EXPECT_EQ(com1.ReadAll(), ChannelFrame(4) + KeyFrame(3) + KeyFrame(100));
  EXPECT_EQ(s.Channel(), 4);
  const auto& frames = s.Log().Frames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[3].origin, FrameOrigin::kClient);
  EXPECT_EQ(frames[3].channel, 4);
  // The operator's current key is the operator's.
  EXPECT_FALSE(s.CurrentKey());

  // A bad number sends nothing at all.
  const std::vector<int> bad{1, 101};
  // Key 101 and channel 8 are both refused before anything is written. Key 100 and channel 4 pass,
  // as shown just above.
  EXPECT_THROW(s.Send(FrameOrigin::kClient, 1, bad), std::invalid_argument);
  EXPECT_THROW(s.Send(FrameOrigin::kClient, 8, {}), std::invalid_argument);
  EXPECT_EQ(com1.ReadAll(), "");
  EXPECT_EQ(s.Channel(), 4);
}

// After a switch to COM2, the current channel is sent on the new line before the key.
TEST_F(Session, ChoosingAPortReopensOnItOrStaysClosedOnTheNewName) {
  ControllerSession& s = Start();
  QSignalSpy changed(&s, &ControllerSession::PortChanged);
  QSignalSpy failed(&s, &ControllerSession::PortOpenFailed);
  s.ChoosePort("COM2");
  EXPECT_EQ(s.PortName(), "COM2");
  EXPECT_TRUE(s.PortOpen());
  EXPECT_GE(changed.count(), 1);
  s.PressKey(9);
  // The controller on the new line hears the current channel first.
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(0) + KeyFrame(9));

  // Choosing COM7 fails, because the name resolves to the missing device, yet the name is kept and
  // the port stays closed.
  EXPECT_THROW(s.ChoosePort("COM7"), SerialPortError);
  EXPECT_EQ(s.PortName(), "COM7");
  EXPECT_FALSE(s.PortOpen());
  EXPECT_EQ(failed.count(), 1);
  // The toggle's press opens whatever the name is; a failure is the plain box only.
  s.TogglePort();
  EXPECT_EQ(reports.shown, QStringList{QStringLiteral("message: 串口坏或者已被占用！")});
  EXPECT_EQ(failed.count(), 2);
  // Choosing a working name while the port is closed does not open it. Only the toggle does that.
  s.ChoosePort("COM1");
  EXPECT_FALSE(s.PortOpen());
  s.TogglePort();
  EXPECT_TRUE(s.PortOpen());
}

}  // namespace
