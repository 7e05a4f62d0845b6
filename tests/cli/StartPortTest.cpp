// Orvix started on a port named on the command line, through its start-up inputs.
#include "app/PortChooser.h"
#include "app/PortLamp.h"
#include "link/SerialPort.h"
#include "tests/app/AppFixture.h"
#include "tests/support/Ser2Net.h"

#include <QFile>

#include <QPushButton>

namespace {

class StartPortTest : public AppFixture {
 protected:
  void StartWith(const StartupInputs& inputs) { Start(inputs); }

  QStringList ChooserEntries() const { return ListedPorts(); }
};

TEST_F(StartPortTest, ListedPortNamedInAnyCaseOpensAndIsSelected) {
  StartupInputs inputs = Inputs();
  // As the system's resolver does, COMn in any letter case.
  inputs.resolvePort = [listed = inputs.resolvePort](const std::string& name) {
    return listed(QString::fromStdString(name).toUpper().toStdString());
  };
  inputs.firstPort = "com2";
  StartWith(inputs);
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join(u'|').toStdString();
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(0));
  EXPECT_EQ(Sent(), "") << "COM1 untouched";
  EXPECT_EQ(session->PortName(), "com2");
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口"));
  EXPECT_EQ(ChooserEntries(), (QStringList{"COM1", "COM2", "COM9"}));
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("COM2"));
}

// The chooser shows the port the program runs on: a path it does not list is offered beside the
// listed ports, selected, so the operator sees it and can come back to it.
TEST_F(StartPortTest, UnlistedPathIsOfferedSelectedAndOpened) {
  const std::string link = folder.filePath(QStringLiteral("controller")).toStdString();
  com1.LinkAt(link);
  StartupInputs inputs = Inputs();
  const PortResolver listed = inputs.resolvePort;
  inputs.resolvePort = [listed, link](const std::string& name) {
    return name == link ? link : listed(name);
  };
  inputs.firstPort = link;
  StartWith(inputs);
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join(u'|').toStdString();
  EXPECT_EQ(Sent(), ChannelFrame(0));
  EXPECT_EQ(ui.portChooser->currentText(), QString::fromStdString(link));
  EXPECT_EQ(ChooserEntries().size(), 4);
  EXPECT_TRUE(ChooserEntries().contains(QString::fromStdString(link)));

  // Away to COM2 and back to the named path, through the chooser.
  ui.portChooser->setCurrentIndex(ui.portChooser->findText(QStringLiteral("COM2")));
  EXPECT_EQ(session->PortName(), "COM2");
  ui.portChooser->setCurrentIndex(ui.portChooser->findText(QString::fromStdString(link)));
  EXPECT_EQ(session->PortName(), link);
  session->PressKey(37);
  EXPECT_EQ(Sent(), ChannelFrame(0) + KeyFrame(37));
}

// A network port named on the command line is listed with the network ports, selected, and kept
// in the settings file only once it opened.
TEST_F(StartPortTest, NetworkPortNamedIsOfferedSelectedAndNotKeptWhenItDoesNotOpen) {
  StartupInputs inputs = Inputs();
  const std::string name = "tcp://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  inputs.firstPort = name;
  StartWith(inputs);
  EXPECT_EQ(reports.shown, (QStringList{QStringLiteral("message: 串口坏或者已被占用！"),
                                        QStringLiteral("error: Port Not Open.")}));
  EXPECT_EQ(ChooserEntries(), (QStringList{"COM1", "COM2", "COM9", QString::fromStdString(name)}));
  EXPECT_EQ(ui.portChooser->currentText(), QString::fromStdString(name));
  EXPECT_EQ(session->PortName(), name);
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(StartPortTest, NamedPortThatCannotOpenGetsTheUsualMessages) {
  StartupInputs inputs = Inputs();
  inputs.firstPort = "/nonexistent/orvix-port";
  StartWith(inputs);
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("/nonexistent/orvix-port"));
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("打开串口"));
  EXPECT_EQ(reports.shown, (QStringList{QStringLiteral("message: 串口坏或者已被占用！"),
                                        QStringLiteral("error: Port Not Open.")}));
  EXPECT_EQ(Sent(), "");
}

}  // namespace
