// Every opening of the port after start-up tells the controller behind the new line the channel
// the window shows, before anything else goes out.
#include "app/PortChooser.h"
#include "app/RadioList.h"
#include "core/SendLog.h"
#include "link/SerialPort.h"
#include "tests/app/AppFixture.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// Channel 1 (index 0) and channel 5 (index 4) have a name for key 7.
constexpr char kKeyNames[] = "[红外通道IR0]\r\n按键7=开机\r\n[红外通道IR4]\r\n按键7=静音\r\n";

class PortOpening : public AppFixture {
 protected:
  void SetUp() override { WriteSettings(Gbk(QString::fromUtf8(kKeyNames))); }

  void Toggle() { QTest::mouseClick(ui.portToggle, Qt::LeftButton); }

  // Starts on port name while another program holds line, lets it go, then presses the toggle:
  // the line hears channel 1, once, and the keys show channel 1's names.
  void FailedStartThenToggle(const std::string& name, PseudoTerminal& line) {
    StartupInputs inputs = Inputs();
    inputs.firstPort = name;
    SerialPort other([&line](const std::string&) { return line.SlavePath(); }, Roots());
    other.Open();
    Start(inputs);
    EXPECT_EQ(reports.shown, (QStringList{QStringLiteral("message: 串口坏或者已被占用！"),
                                          QStringLiteral("error: Port Not Open.")}));
    EXPECT_EQ(ui.keys[7]->text(), QStringLiteral("IRButton7"));
    other.Close();
    EXPECT_EQ(line.ReadAll(), "");

    Toggle();
    EXPECT_TRUE(session->PortOpen());
    EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口"));
    ClickKey(7);
    EXPECT_EQ(line.ReadAll(), ChannelFrame(0) + KeyFrame(7));
    EXPECT_EQ(ui.keys[7]->text(), QStringLiteral("开机"));
    EXPECT_EQ(reports.shown.size(), 2) << reports.shown.join(u'|').toStdString();
  }
};

TEST_F(PortOpening, StartUpSendsOneFrameAndTheToggleTellsTheSelectedChannel) {
  Start();
  EXPECT_EQ(Sent(), ChannelFrame(0));
  ClickChannel(4);
  EXPECT_EQ(Sent(), ChannelFrame(4));
  Toggle();  // close
  EXPECT_EQ(Sent(), "");
  Toggle();  // open
  ClickKey(3);
  EXPECT_EQ(Sent(), ChannelFrame(4) + KeyFrame(3));
  EXPECT_EQ(ui.keys[7]->text(), QStringLiteral("静音"));
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join(u'|').toStdString();
}

TEST_F(PortOpening, AfterAFailedStartOnComOneTheToggleTellsChannelOne) {
  FailedStartThenToggle("COM1", com1);
}

TEST_F(PortOpening, AfterAFailedStartOnAPortNamedAtStartTheToggleTellsChannelOne) {
  FailedStartThenToggle("COM2", com2);
  EXPECT_EQ(Sent(), "") << "COM1 untouched";
}

TEST_F(PortOpening, ChoosingAnotherPortTellsTheChannelOnTheNewLineOnly) {
  Start();
  ClickChannel(4);
  Sent();
  ui.portChooser->setCurrentText(QStringLiteral("COM2"));
  ClickKey(3);
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(4) + KeyFrame(3));
  EXPECT_EQ(Sent(), "");

  // Closed, a choice only changes the name; the toggle's opening then tells the channel.
  Toggle();
  ui.portChooser->setCurrentText(QStringLiteral("COM1"));
  EXPECT_EQ(Sent(), "");
  Toggle();
  EXPECT_EQ(Sent(), ChannelFrame(4));
  EXPECT_EQ(com2.ReadAll(), "");
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join(u'|').toStdString();
}

TEST_F(PortOpening, WithNoChannelSelectedAnOpeningSendsNothing) {
  Start();
  session->SelectChannel(-1);
  Sent();
  Toggle();
  Toggle();
  ui.portChooser->setCurrentText(QStringLiteral("COM2"));
  EXPECT_TRUE(session->PortOpen());
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(com2.ReadAll(), "");
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join(u'|').toStdString();
}

// The line vanishes as soon as it opened: the frame's failure is reported as any send's, and the
// port stays open, the toggle ready to close it.
TEST_F(PortOpening, AFailedChannelFrameIsReportedAndThePortStaysOpen) {
  Start();
  ClickChannel(4);
  Toggle();                             // close
  PseudoTerminal* vanishing = nullptr;  // the line whose controller goes at the next opening
  QObject::connect(session.get(), &ControllerSession::PortChanged, [this, &vanishing] {
    if (session->PortOpen() && vanishing != nullptr)
      std::exchange(vanishing, nullptr)->CloseMaster();
  });
  const struct {
    const char* how;
    std::function<void()> open;
    PseudoTerminal* line;
  } cases[] = {
      {"toggle", [this] { Toggle(); }, &com1},
      {"chooser", [this] { ui.portChooser->setCurrentText(QStringLiteral("COM2")); }, &com2},
  };
  for (const auto& c : cases) {
    reports.shown.clear();
    vanishing = c.line;
    c.open();
    ASSERT_EQ(reports.shown.size(), 1) << c.how;
    EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("error: WriteFile function failed")))
        << c.how << ": " << reports.shown[0].toStdString();
    EXPECT_TRUE(session->PortOpen()) << c.how;
    EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口")) << c.how;
    ASSERT_FALSE(session->Log().Frames().empty());
    const SentFrame& last = session->Log().Frames().back();
    EXPECT_EQ(last.channel, 4) << c.how;
    EXPECT_EQ(last.key, 0) << c.how;
    EXPECT_EQ(last.outcome, SentFrame::Outcome::kLineGone) << c.how;
  }
}

}  // namespace
