#include "AppFixture.h"

#include "PortChooser.h"
#include "PortLamp.h"
#include "PortNamesAt.h"
#include "RadioList.h"
#include "SerialPort.h"
#include "StatusBar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

namespace {

using MainWindowTest = AppFixture;

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
  Start();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("红外控制器Orvix"));
  // The status bar lies under the layout; the window grows by its height.
  const int barHeight = window->statusBar->height();
  EXPECT_GT(barHeight, 0);
  EXPECT_EQ(window->size(), QSize(953, 471 + barHeight));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  // The icon theme's drawing, at each size it comes in, as the packaged icon.
  for (int size : {16, 32, 48, 256}) {
    const QImage icon = window->windowIcon().pixmap(size).toImage();
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(icon, QImage(QStringLiteral(ORVIX_ICONS "/orvix-%1.png").arg(size))
                        .convertToFormat(icon.format()))
        << size;
  }

  const struct {
    const char* name;
    QWidget* control;
    QWidget* parent;
    QRect geometry;
    QString caption;
  } layout[] = {
      {"settingsBox", window->settingsBox, window.get(), {0, 0, 137, 471}, QStringLiteral("设置")},
      {"portBox",
       window->portBox,
       window->settingsBox,
       {2, 15, 133, 90},
       QStringLiteral("串口设置")},
      {"portLabel", window->portLabel, window->portBox, {8, 24, 36, 13}, QStringLiteral("串口：")},
      {"portChooser", window->portChooser, window->portBox, {48, 20, 73, 21}, {}},
      {"portLamp", window->portLamp, window->portBox, {8, 56, 25, 25}, {}},
      {"portToggle",
       window->portToggle,
       window->portBox,
       {48, 56, 73, 25},
       QStringLiteral("关闭串口")},
      {"channelList",
       window->channelList,
       window->settingsBox,
       {2, 105, 133, 304},
       QStringLiteral("IR通道选择")},
      {"renameBox",
       window->renameBox,
       window->settingsBox,
       {2, 409, 133, 60},
       QStringLiteral("修改按键显示名称")},
      {"renameButton",
       window->renameButton,
       window->renameBox,
       {80, 22, 43, 25},
       QStringLiteral("确定")},
      {"renameEdit", window->renameEdit, window->renameBox, {8, 24, 65, 21}, {}},
      {"keyPadBox",
       window->keyPadBox,
       window.get(),
       {137, 0, 816, 471},
       QStringLiteral("公用红外控制代码")},
      {"statusBar", window->statusBar, window.get(), {0, 471, 953, barHeight}, {}},
  };
  for (const auto& row : layout) {
    EXPECT_EQ(row.control->objectName(), row.name);
    EXPECT_EQ(row.control->parentWidget(), row.parent) << row.name;
    EXPECT_EQ(row.control->geometry(), row.geometry) << row.name;
    QString caption;
    if (auto* box = qobject_cast<QGroupBox*>(row.control))
      caption = box->title();
    if (auto* button = qobject_cast<QPushButton*>(row.control))
      caption = button->text();
    if (auto* label = qobject_cast<QLabel*>(row.control))
      caption = label->text();
    if (!row.caption.isEmpty()) {
      EXPECT_EQ(caption, row.caption) << row.name;
    }
  }
  EXPECT_TRUE(window->renameEdit->text().isEmpty());
  EXPECT_EQ(window->editChannelNamesAction->text(), QStringLiteral("红外通道名称修改"));
  EXPECT_EQ(window->channelMenu->objectName(), "channelMenu");
  EXPECT_EQ(window->editChannelNamesAction->objectName(), "editChannelNamesAction");
}

TEST_F(MainWindowTest, EveryCaptionFitsItsControl) {
  Start();
  // Show the longest texts the layout holds.
  window->portToggle->setText(QStringLiteral("打开串口"));
  std::vector<std::pair<QWidget*, QString>> captions = {
      {window->portLabel, window->portLabel->text()},
      {window->portToggle, window->portToggle->text()},
      {window->renameButton, window->renameButton->text()},
      {window->settingsBox, window->settingsBox->title()},
      {window->portBox, window->portBox->title()},
      {window->keyPadBox, window->keyPadBox->title()},
      {window->renameBox, window->renameBox->title()},
      {window->channelList, window->channelList->title()},
      {window->keys[100], window->keys[100]->text()},
  };
  for (int k = 0; k < 8; ++k)
    captions.emplace_back(window->channelList->Entry(k), window->channelList->Entry(k)->text());
  for (const auto& [control, caption] : captions) {
    const QFontMetrics metrics(control->font());
    EXPECT_LE(metrics.horizontalAdvance(caption), control->width()) << caption.toStdString();
    EXPECT_LE(metrics.height(), control->height()) << caption.toStdString();
  }
}

TEST_F(MainWindowTest, TabWalksTheListThePortBoxTheRenameBoxAndTheKeysInOrder) {
  Start();
  ClickKey(1);  // "确定" takes the focus only once a key has been pressed
  ASSERT_TRUE(Activate());
  std::vector<QWidget*> expected = {window->channelList->Entry(0), window->portChooser,
                                    window->portToggle, window->renameButton, window->renameEdit};
  for (int n = 1; n <= 100; ++n)
    expected.push_back(window->keys[n]);
  expected.push_back(window->channelList->Entry(0));  // and round again
  expected.front()->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
  }
}

TEST_F(MainWindowTest, StartWithThePortAvailableOpensItAndSelectsChannelOne) {
  Start();
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
  EXPECT_TRUE(window->port->Connected());
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("关闭串口"));
  EXPECT_TRUE(window->portLamp->Lit());
  EXPECT_EQ(window->channelList->ItemIndex(), 0);
  EXPECT_EQ(window->portChooser->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(Sent(), ChannelFrame(0));
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainWindowTest, StartWithThePortHeldShowsBothBoxesAndKeepsTheFirstCaptions) {
  SerialPort other([this](const std::string&) { return com1.SlavePath(); }, Roots());
  other.Open();
  Start();
  EXPECT_EQ(reports.shown, QStringList({QStringLiteral("message: 串口坏或者已被占用！"),
                                        QStringLiteral("error: Port Not Open.")}));
  EXPECT_FALSE(window->port->Connected());
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("打开串口"));
  EXPECT_FALSE(window->portLamp->Lit());
  EXPECT_EQ(window->channelList->ItemIndex(), 0);
  EXPECT_EQ(window->keys[7]->text(), QStringLiteral("IRButton7"));
  EXPECT_EQ(Sent(), "");

  // Once the other program lets go, the toggle opens the port.
  other.Close();
  QTest::mouseClick(window->portToggle, Qt::LeftButton);
  EXPECT_TRUE(window->port->Connected());
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("关闭串口"));
}

TEST_F(MainWindowTest, ToggleClosesAndOpensThePort) {
  Start();
  Sent();
  // The open port's lock file lies in the folder start-up named, and goes with the closing.
  const QStringList locks = QDir(LockFolder()).entryList(QDir::Files);
  ASSERT_EQ(locks.size(), 1);
  EXPECT_TRUE(locks[0].startsWith(QStringLiteral("LCK.."))) << locks[0].toStdString();
  QTest::mouseClick(window->portToggle, Qt::LeftButton);
  EXPECT_TRUE(QDir(LockFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(window->port->Connected());
  EXPECT_FALSE(window->portLamp->Lit());
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("打开串口"));
  QTest::mouseClick(window->portToggle, Qt::LeftButton);
  EXPECT_TRUE(window->port->Connected());
  EXPECT_TRUE(window->portLamp->Lit());
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("关闭串口"));
  EXPECT_TRUE(reports.shown.isEmpty());
  // The opening tells the controller the selected channel; the closing sends nothing.
  EXPECT_EQ(Sent(), ChannelFrame(0));
}

TEST_F(MainWindowTest, ChoosingAPortWhileOpenMovesTheLineThere) {
  Start();
  Sent();
  std::vector<bool> lamp;
  window->port->AddConnectedListener([&](bool connected) { lamp.push_back(connected); });
  window->portChooser->setCurrentText(QStringLiteral("COM2"));
  EXPECT_EQ(lamp, (std::vector<bool>{false, true}));
  EXPECT_EQ(window->port->Port(), "COM2");
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("关闭串口"));
  ClickKey(3);
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(0) + KeyFrame(3));
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(reports.shown.isEmpty());
}

TEST_F(MainWindowTest, ChoosingAPortWhileClosedOnlyChangesTheName) {
  Start();
  QTest::mouseClick(window->portToggle, Qt::LeftButton);
  window->portChooser->setCurrentText(QStringLiteral("COM2"));
  EXPECT_FALSE(window->port->Connected());
  EXPECT_EQ(window->port->Port(), "COM2");
  QTest::mouseClick(window->portToggle, Qt::LeftButton);
  EXPECT_TRUE(window->port->Connected());
  ClickChannel(1);
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(0) + ChannelFrame(1));
}

TEST_F(MainWindowTest, AFailedReopeningLeavesThePortClosedAndTheToggleReadyToOpen) {
  Start();
  window->portChooser->setCurrentText(QStringLiteral("COM9"));
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(
      reports.shown[0].startsWith(QStringLiteral("error: Unable to open com port (Error: ")))
      << reports.shown[0].toStdString();
  EXPECT_FALSE(window->port->Connected());
  EXPECT_FALSE(window->portLamp->Lit());
  EXPECT_EQ(window->portToggle->text(), QStringLiteral("打开串口"));

  window->portChooser->setCurrentText(QStringLiteral("COM1"));
  QTest::mouseClick(window->portToggle, Qt::LeftButton);
  EXPECT_TRUE(window->port->Connected());
}

TEST_F(MainWindowTest, RightClickOnTheListOrAnEntryOpensThePopupMenu) {
  Start();
  for (QWidget* target : {static_cast<QWidget*>(window->channelList),
                          static_cast<QWidget*>(window->channelList->Entry(5))}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            target->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(window->channelMenu->isVisible());
    window->channelMenu->hide();
  }
}

TEST_F(MainWindowTest, RightClickNeitherSelectsNorMovesTheFocus) {
  Start();
  ASSERT_TRUE(Activate());
  window->channelList->Entry(0)->setFocus();
  Sent();
  QTest::mouseClick(window->channelList->Entry(5), Qt::RightButton);
  window->channelMenu->hide();
  EXPECT_EQ(window->channelList->ItemIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), window->channelList->Entry(0));
  // The arrows still step from the selected entry.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(window->channelList->ItemIndex(), 1);
  EXPECT_EQ(Sent(), ChannelFrame(1));
}

TEST_F(MainWindowTest, TheChooserSelectsCom1InAnyCaseOrNothing) {
  const struct {
    std::vector<std::string> ports;
    QString selected;
  } cases[] = {{{"COM2", "com1"}, QStringLiteral("com1")}, {{"COM2", "COM9"}, QString()}};
  for (const auto& c : cases) {
    ports = c.ports;
    dialog.reset();
    window.reset();
    Start();
    EXPECT_EQ(window->portChooser->currentText(), c.selected);
    // Start-up opens COM1 whatever the list offers.
    EXPECT_EQ(window->port->Port(), "COM1");
    EXPECT_TRUE(window->port->Connected());
    EXPECT_EQ(Sent(), ChannelFrame(0));
  }
}

TEST_F(MainWindowTest, TheWheelChangesThePortOnlyWhileTheChooserHasTheFocus) {
  Start();
  ASSERT_TRUE(Activate());
  const auto turnWheel = [this] {
    const QPointF inside(10, 10);
    QWheelEvent notch(inside, window->portChooser->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->portChooser, &notch);
  };
  window->keys[1]->setFocus();
  turnWheel();
  EXPECT_EQ(QApplication::focusWidget(), window->keys[1]);
  EXPECT_EQ(window->portChooser->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(window->port->Port(), "COM1");
  EXPECT_TRUE(window->port->Connected());

  window->portChooser->setFocus();
  turnWheel();
  EXPECT_EQ(window->portChooser->currentText(), QStringLiteral("COM2"));
  EXPECT_EQ(window->port->Port(), "COM2");
}

TEST_F(MainWindowTest, TheChooserReadsThePortsAnewEachTimeItDropsDown) {
  // A folder of fake devices of the test's own: sysfs entries and /dev links to pseudo-terminals.
  QDir tree(folder.path());
  ASSERT_TRUE(tree.mkpath(QStringLiteral("sys/ttyUSB0/device")) &&
              tree.mkpath(QStringLiteral("dev")));
  const auto plugIn = [&](const QString& name, const PtyController& line) {
    ASSERT_TRUE(tree.mkpath(QStringLiteral("sys/%1/device").arg(name)));
    ASSERT_TRUE(QFile::link(QString::fromStdString(line.SlavePath()),
                            tree.filePath(QStringLiteral("dev/") + name)));
  };
  const auto unplug = [&](const QString& name) {
    ASSERT_TRUE(QDir(tree.filePath(QStringLiteral("sys/") + name)).removeRecursively());
    ASSERT_TRUE(QFile::remove(tree.filePath(QStringLiteral("dev/") + name)));
  };
  plugIn(QStringLiteral("ttyUSB0"), com2);
  TtyRoots fake = Roots();
  fake.sysClassTty = tree.filePath(QStringLiteral("sys")).toStdString();
  fake.dev = tree.filePath(QStringLiteral("dev")).toStdString();
  StartupInputs inputs = Inputs();
  inputs.listPorts = [fake] { return ListSerialPortsAt(fake); };
  const PortResolver com1Only = inputs.resolvePort;
  inputs.resolvePort = [fake, com1Only](const std::string& name) {
    return name == "COM1" ? com1Only(name) : ResolvePortNameAt(name, fake.dev);
  };
  Start(inputs);
  const auto listed = [this] { return ListedPorts(); };
  const auto dropDown = [this] {
    window->portChooser->showPopup();
    window->portChooser->hidePopup();
  };
  EXPECT_EQ(listed(), QStringList({"ttyUSB0"}));
  EXPECT_EQ(window->portChooser->currentIndex(), -1);

  // An adapter plugged in after start appears; nothing is chosen by the refresh.
  PtyController adapter;
  plugIn(QStringLiteral("ttyACM0"), adapter);
  dropDown();
  EXPECT_EQ(listed(), QStringList({"ttyACM0", "ttyUSB0"}));
  EXPECT_EQ(window->portChooser->currentIndex(), -1);
  EXPECT_EQ(window->port->Port(), "COM1");

  // The chosen adapter stays chosen, and listed, once unplugged; the other one goes.
  window->portChooser->setCurrentText(QStringLiteral("ttyACM0"));
  ASSERT_EQ(window->port->Port(), "ttyACM0");
  ASSERT_TRUE(window->port->Connected());
  unplug(QStringLiteral("ttyACM0"));
  unplug(QStringLiteral("ttyUSB0"));
  dropDown();
  EXPECT_EQ(listed(), QStringList({"ttyACM0"}));
  EXPECT_EQ(window->portChooser->currentText(), QStringLiteral("ttyACM0"));
  EXPECT_EQ(window->port->Port(), "ttyACM0");
  EXPECT_TRUE(window->port->Connected());
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(MainWindowTest, ThePortChoosersListLinesAre13PixelsHigh) {
  Start();
  EXPECT_EQ(window->portChooser->view()->sizeHintForRow(0), 13);
  EXPECT_EQ(ListedPorts().size(), 3);
}

TEST_F(MainWindowTest, TheChooserListsThePortsWithoutRegardToCase) {
  ports = {"ttyUSB0", "COM2", "com10", "COM1"};
  Start();
  const QStringList listed = ListedPorts();
  EXPECT_EQ(listed, QStringList({"COM1", "com10", "COM2", "ttyUSB0"}))
      << listed.join(' ').toStdString();
}

TEST_F(MainWindowTest, ThePopupItemShowsTheDialogOrOnlyRaisesIt) {
  Start();
  window->editChannelNamesAction->trigger();
  ASSERT_TRUE(dialog->isVisible());
  dialog->nameEdits[2]->setText(QStringLiteral("未保存"));
  window->editChannelNamesAction->trigger();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->nameEdits[2]->text(), QStringLiteral("未保存"));
  // The main window stays usable while the dialog is shown.
  Sent();
  ClickKey(1);
  EXPECT_EQ(Sent(), KeyFrame(1));
}

}  // namespace
