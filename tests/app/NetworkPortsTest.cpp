// Network ports in the port chooser: the ports used, kept in the settings file; a typed name,
// checked, opened through a real ser2net and remembered.
#include "tests/app/AppFixture.h"

#include "app/NetworkPortDialog.h"
#include "app/PortChooser.h"
#include "app/TypedPortName.h"
#include "link/SerialPort.h"
#include "tests/support/Ser2Net.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Fixture with helpers that read what the port chooser offers and that answer the network-port
// dialog opened by the chooser's last entry.
class NetworkPorts : public AppFixture {
 protected:
  // Returns the port names the chooser offers, in order (separators and the asking entry left
  // out), then "|" and the asking entry's text when it is last.
  QStringList Offered() const {
    QStringList names;
    const PortChooser& chooser = *ui.portChooser;
    for (int i = 0; i < chooser.count(); ++i) {
      // NameAt gives an empty name for separators and for the asking entry, so only real port
      // names are collected.
      if (!chooser.NameAt(i).empty())
        names << QString::fromStdString(chooser.NameAt(i));
    }
    // The asking entry is reported only when it is the last item, so a test also fails if that
    // entry moves.
    if (chooser.count() > 0 &&
        chooser.itemText(chooser.count() - 1) == PortChooser::TypeEntryText())
      names << QStringLiteral("|") + PortChooser::TypeEntryText();
    return names;
  }

  // Picks the asking entry and runs answer on the dialog it shows; the dialog is cancelled after
  // answer unless answer closed it. Returns whether the dialog was shown.
  bool Ask(const std::function<void(NetworkPortDialog&)>& answer) {
    bool shown = false;
    // The dialog is modal, so setCurrentIndex below runs a nested event loop. A 10 ms timer
    // reaches the dialog from inside that loop, and shown is set before setCurrentIndex returns.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* ask = qobject_cast<NetworkPortDialog*>(QApplication::activeModalWidget());
      if (ask == nullptr)
        return;
      poll.stop();
      shown = true;
      answer(*ask);
      // Rejecting a dialog that answer left open ends the modal loop, so the test cannot hang on
      // it.
      if (ask->isVisible())
        ask->reject();
    });
    poll.start();
    // Choosing the last item, the asking entry, is what opens the dialog.
    ui.portChooser->setCurrentIndex(ui.portChooser->count() - 1);
    return shown;
  }

  // Types name into the dialog and presses OK.
  static void TypeAndConfirm(NetworkPortDialog& ask, const QString& name) {
    // Clearing first keeps any text already in the entry out of the typed name.
    ask.entry->clear();
    // Key clicks type the way a user would, so the line edit's own input handling runs.
    QTest::keyClicks(ask.entry, name);
    ask.okButton->click();
  }
};

TEST(TypedPortName, WellFormedNamesAreTakenAndOthersToldWhatIsWrong) {
  // Each case gives the text as typed, the name accepted (empty when it must be refused), and a
  // fragment the refusal must contain.
  const struct {
    const char* typed;
    const char* name;     // the name taken; empty: refused
    const char* problem;  // a part of the refusal
  } cases[] = {
      {"tcp://127.0.0.1:4001", "tcp://127.0.0.1:4001", ""},
      {" RFC2217://Host-a.example:2000 ", "rfc2217://Host-a.example:2000", ""},
      {"tcp://[::1]:65535", "tcp://[::1]:65535", ""},
      {"COM1", "", "须写作 tcp://主机:端口 或 rfc2217://主机:端口"},
      {"telnet://host:23", "", "须写作"},
      {"tcp://:4001", "", "缺少主机名或地址"},
      {"tcp://[]:4001", "", "缺少主机名或地址"},
      {"tcp://host", "", "缺少端口号"},
      {"tcp://host:", "", "缺少端口号"},
      {"tcp://[::1]", "", "缺少端口号"},
      {"tcp://host:0", "", "端口号“0”无效"},
      {"tcp://host:65536", "", "端口号“65536”无效"},
      {"tcp://host:4001/x", "", "端口号“4001/x”无效"},
      {"tcp://bad host:1", "", "主机名“bad host”无效"},
      {"tcp://主机:1", "", "主机名“主机”无效"},
      {"tcp://::1:4001", "", "IPv6 地址须写在方括号内"},
  };
  for (const auto& c : cases) {
    // CheckTypedPortName returns a variant. A std::string holds the accepted name, with
    // surrounding blanks trimmed and the scheme lower-cased while the host keeps its case, as the
    // second case shows. A QString holds the refusal text.
    const auto checked = CheckTypedPortName(QString::fromUtf8(c.typed));
    // An empty expected name marks a case that must be refused.
    if (*c.name != '\0') {
      ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << c.typed;
      EXPECT_EQ(std::get<std::string>(checked), c.name);
    } else {
      ASSERT_TRUE(std::holds_alternative<QString>(checked)) << c.typed;
      EXPECT_TRUE(std::get<QString>(checked).contains(QString::fromUtf8(c.problem)))
          << c.typed << ": " << std::get<QString>(checked).toStdString();
    }
  }
}

TEST_F(NetworkPorts, WithNoneUsedTheChooserOffersTheLocalPortsAndNothingIsWritten) {
  Start();
  // With no network ports stored, the chooser offers only the local ports, sorted, followed by the
  // asking entry.
  EXPECT_EQ(Offered(), QStringList({"COM1", "COM2", "COM9", "|输入网络端口…"}));
  ClickKey(3);
  // Sent was not drained after start, so the start-up channel frame comes before the key frame.
  EXPECT_EQ(Sent(), ChannelFrame(0) + KeyFrame(3));
  ui.portChooser->setCurrentText(QStringLiteral("COM2"));
  ASSERT_TRUE(session->PortOpen());
  // Using and switching local ports never creates the settings file.
  EXPECT_FALSE(QFile::exists(SettingsPath()));
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(NetworkPorts, TheChooserListsTheUsedPortsFromTheSettingsFileMostRecentFirst) {
  // Only entries 1 and 4 are offered. Not offered are the empty value, the name without a port,
  // entry 5 (which repeats entry 1 in another letter case), and entry 9.
  const QByteArray stored =
      Gbk(QStringLiteral("[网络串口]\r\n"
                         "1=tcp://127.0.0.1:7001\r\n"
                         "2=\r\n"
                         "3=tcp://no port\r\n"
                         "4=rfc2217://localhost:7002\r\n"
                         "5=TCP://127.0.0.1:7001\r\n"
                         "9=tcp://127.0.0.1:7009\r\n"));
  WriteSettings(stored);
  Start();
  EXPECT_EQ(Offered(), QStringList({"COM1", "COM2", "COM9", "tcp://127.0.0.1:7001",
                                    "rfc2217://localhost:7002", "|输入网络端口…"}));
  // The first local port stays selected at start even when network ports are listed.
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("COM1"));
  // Listing them writes nothing, and neither does a refresh.
  ui.portChooser->showPopup();
  ui.portChooser->hidePopup();
  EXPECT_EQ(ReadSettings(), stored);
}

TEST_F(NetworkPorts, ATypedBadNameIsRefusedWithWhyAndChangesNothing) {
  Start();
  Sent();
  QString problem;
  bool stayedOpen = false;
  ASSERT_TRUE(Ask([&](NetworkPortDialog& ask) {
    // Port 0 has the right form but is out of range. The dialog must stay open showing why, and
    // the typed text must be kept for correcting it.
    TypeAndConfirm(ask, QStringLiteral("tcp://127.0.0.1:0"));
    stayedOpen = ask.isVisible();
    problem = ask.problem->isVisible() ? ask.problem->text() : QString();
    EXPECT_EQ(ask.entry->text(), QStringLiteral("tcp://127.0.0.1:0"));
  }));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(problem.contains(QStringLiteral("端口号“0”无效"))) << problem.toStdString();
  // Cancelled: the port in use stays, open and chosen.
  EXPECT_EQ(session->PortName(), "COM1");
  EXPECT_TRUE(session->PortOpen());
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("COM1"));
  ClickKey(7);
  // Sent was drained after start, so only the key frame goes out: the cancelled dialog neither
  // reopened the port nor resent the channel.
  EXPECT_EQ(Sent(), KeyFrame(7));
  EXPECT_FALSE(QFile::exists(SettingsPath()));
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(NetworkPorts, ATypedNameThatDoesNotOpenIsNotRemembered) {
  Start();
  // A loopback port with nothing listening, so the name passes the check and the opening then
  // fails.
  const QString refused = QStringLiteral("tcp://127.0.0.1:%1").arg(FreeLoopbackPort());
  ASSERT_TRUE(Ask([&](NetworkPortDialog& ask) { TypeAndConfirm(ask, refused); }));
  // The failed opening gives exactly one error report, and the toggle again offers to open the
  // port.
  EXPECT_EQ(reports.shown, QStringList({"error: Unable to open com port (Error: 111)"}));
  EXPECT_FALSE(session->PortOpen());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("打开串口"));
  // Still chosen, so that the toggle can try it again; not kept in the file.
  EXPECT_EQ(ui.portChooser->currentText(), refused);
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

// Runs the test once for each ser2net mode, through a real ser2net serving the second pseudo
// terminal.
class NetworkPortsThroughSer2Net : public NetworkPorts,
                                   public ::testing::WithParamInterface<Ser2Net::Mode> {};

TEST_P(NetworkPortsThroughSer2Net, ATypedNameOpensCarriesFramesAndIsRememberedFirst) {
  // Skipped rather than failed when no ser2net program is found.
  if (Ser2Net::Program().empty())
    GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh test installs it)";
  Ser2Net server(com2.SlavePath(), GetParam());
  // One network port is already remembered as entry 1, so the test can check that the new name is
  // put ahead of it.
  WriteSettings(Gbk(QStringLiteral("[网络串口]\r\n1=tcp://127.0.0.1:7001\r\n")));
  Start();
  // Drains start-up output on COM1, so the empty Sent below shows nothing further went to COM1.
  Sent();
  const QString name = QString::fromStdString(server.PortName());
  ASSERT_TRUE(Ask([&](NetworkPortDialog& ask) { TypeAndConfirm(ask, name); }));
  ASSERT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString() << server.Log();
  EXPECT_EQ(session->PortName(), name.toStdString());
  EXPECT_TRUE(session->PortOpen());

  ClickKey(42);
  // The frames arrive at the far end of the ser2net link. The first key after opening is preceded
  // by the channel frame, giving two 8-byte frames, 16 bytes in all.
  EXPECT_EQ(com2.Read(16), ChannelFrame(0) + KeyFrame(42));
  ClickChannel(5);
  EXPECT_EQ(com2.Read(8), ChannelFrame(5));
  EXPECT_EQ(Sent(), "");

  // The file is rewritten with the new name as entry 1 and the older one renumbered to 2. The
  // bracketed bytes are the section header in the file's encoding.
  EXPECT_EQ(ReadSettings(), QByteArray("[\xCD\xF8\xC2\xE7\xB4\xAE\xBF\xDA]\r\n1=") +
                                name.toLatin1() + "\r\n2=tcp://127.0.0.1:7001\r\n");
  EXPECT_EQ(Offered(),
            QStringList({"COM1", "COM2", "COM9", name, "tcp://127.0.0.1:7001", "|输入网络端口…"}));
  EXPECT_EQ(ui.portChooser->currentText(), name);

  // Back to a local port and to the remembered one again: it opens and stays first.
  ui.portChooser->setCurrentText(QStringLiteral("COM1"));
  // Choosing the remembered name again reopens it, and that opening sends the selected channel 5
  // before any key.
  ui.portChooser->setCurrentText(name);
  ASSERT_TRUE(session->PortOpen());
  ClickKey(1);
  EXPECT_EQ(com2.Read(16), ChannelFrame(5) + KeyFrame(1));
  // Using the name again keeps it in first place.
  EXPECT_TRUE(ReadSettings().contains("1=" + name.toLatin1()));
}

INSTANTIATE_TEST_SUITE_P(Modes, NetworkPortsThroughSer2Net,
                         ::testing::Values(Ser2Net::Mode::kRaw, Ser2Net::Mode::kRfc2217),
                         [](const auto& info) {
                           // Gives the two instances readable names in the test output.
                           return info.param == Ser2Net::Mode::kRaw ? "Raw" : "Rfc2217";
                         });

TEST_F(NetworkPorts, ANameChosenWhileClosedIsRememberedWhenTheToggleOpensIt) {
  if (Ser2Net::Program().empty())
    GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh test installs it)";
  Ser2Net server(com2.SlavePath(), Ser2Net::Mode::kRaw);
  Start();
  // Closing first means the dialog's choice only sets the name and does not open the port.
  session->TogglePort();
  ASSERT_FALSE(session->PortOpen());
  const QString name = QString::fromStdString(server.PortName());
  ASSERT_TRUE(Ask([&](NetworkPortDialog& ask) { TypeAndConfirm(ask, name); }));
  // A choice made while closed is not remembered; only a successful opening writes the name.
  EXPECT_FALSE(QFile::exists(SettingsPath())) << "remembered before it opened";
  session->TogglePort();
  ASSERT_TRUE(session->PortOpen()) << reports.shown.join('\n').toStdString();
  EXPECT_TRUE(ReadSettings().contains("1=" + name.toLatin1()));
  ClickKey(2);
  // The toggle's opening sends channel 0's frame ahead of the key.
  EXPECT_EQ(com2.Read(16), ChannelFrame(0) + KeyFrame(2));
}

TEST_F(NetworkPorts, ARememberingTheFileRefusesIsShownAndLosesNoName) {
  if (Ser2Net::Program().empty())
    GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh test installs it)";
  Ser2Net server(com2.SlavePath(), Ser2Net::Mode::kRaw);
  // A folder where the settings file belongs: every read gives its default, every write fails.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("SaveIRpatch.ini")));
  Start();
  const QString name = QString::fromStdString(server.PortName());
  ASSERT_TRUE(Ask([&](NetworkPortDialog& ask) { TypeAndConfirm(ask, name); }));
  // The failed write gives exactly one error naming the settings path, yet the port still opens
  // and carries frames.
  EXPECT_EQ(reports.shown,
            QStringList({QStringLiteral("error: Unable to write to %1.").arg(SettingsPath())}));
  EXPECT_TRUE(session->PortOpen());
  ClickKey(9);
  EXPECT_EQ(com2.Read(16), ChannelFrame(0) + KeyFrame(9));
  // Still offered after the choice moved away from it.
  ui.portChooser->setCurrentText(QStringLiteral("COM1"));
  // After the choice moves away and the list refreshes, the name is still offered even though the
  // file never held it.
  ui.portChooser->showPopup();
  ui.portChooser->hidePopup();
  EXPECT_TRUE(Offered().contains(name));
}

TEST(PortChooserWidth, ANameWiderThanTheChooserIsWholeInItsHintAndItsList) {
  const std::string name = "rfc2217://controller-rack-7.lab.example.org:4001";
  // The chooser takes a function that returns the local port names; here it returns one fixed
  // name.
  PortChooser chooser([] { return std::vector<std::string>{"COM1"}; });
  // 73 pixels is far narrower than the name, which forces the chooser to show it cut short.
  chooser.setGeometry(48, 20, 73, 21);
  chooser.SetNetworkPorts({name});
  chooser.Select(name);
  const QString text = QString::fromStdString(name);
  // The tooltip carries the full name, so it can be read even while the box shows it cut.
  EXPECT_EQ(chooser.toolTip(), text);
  chooser.showPopup();
  // Opening the popup widens its list beyond the name's text width, so the name shows whole there.
  EXPECT_GT(chooser.view()->minimumWidth(), chooser.fontMetrics().horizontalAdvance(text));
  chooser.hidePopup();
}

}  // namespace
