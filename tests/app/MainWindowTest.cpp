/*
 * Starts the main window through AppFixture and checks its fixed layout, its captions and its tab
 * order. It also checks how the port chooser, toggle, lamp and channel menu drive the session. The
 * ports list and the start-up inputs are set before Start(), and Stop() followed by Start() gives
 * a fresh window that reads them again. Frames on COM1 are read with Sent() and those on COM2 with
 * com2.ReadAll(). The session reports the port's name and whether it is open.
 */
#include "tests/app/AppFixture.h"

#include "app/PortChooser.h"
#include "app/PortLamp.h"
#include "app/RadioList.h"
#include "app/StatusBar.h"
#include "link/SerialPort.h"
#include "link/private/PortNamesAt.h"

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
  const int barHeight = ui.statusBar->height();
  EXPECT_GT(barHeight, 0);
  // The layout is 953 by 471, so the window's height is 471 plus the bar's height.
  EXPECT_EQ(window->size(), QSize(953, 471 + barHeight));
  // Equal minimum and maximum sizes make the window fixed, and no maximize button is offered.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  // The icon theme's drawing, at each size it comes in, as the packaged icon.
  for (int size : {16, 32, 48, 256}) {
    // Each pixmap is compared with the packaged PNG of that size, converted to the same image
    // format.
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
      {"settingsBox", ui.settingsBox, window.get(), {0, 0, 137, 471}, QStringLiteral("设置")},
      {"portBox", ui.portBox, ui.settingsBox, {2, 15, 133, 90}, QStringLiteral("串口设置")},
      {"portLabel", ui.portLabel, ui.portBox, {8, 24, 36, 13}, QStringLiteral("串口：")},
      {"portChooser", ui.portChooser, ui.portBox, {48, 20, 73, 21}, {}},
      {"portLamp", ui.portLamp, ui.portBox, {8, 56, 25, 25}, {}},
      {"portToggle", ui.portToggle, ui.portBox, {48, 56, 73, 25}, QStringLiteral("关闭串口")},
      {"channelList",
       ui.channelList,
       ui.settingsBox,
       {2, 105, 133, 304},
       QStringLiteral("IR通道选择")},
      {"renameBox",
       ui.renameBox,
       ui.settingsBox,
       {2, 409, 133, 60},
       QStringLiteral("修改按键显示名称")},
      {"renameButton", ui.renameButton, ui.renameBox, {80, 22, 43, 25}, QStringLiteral("确定")},
      {"renameEdit", ui.renameEdit, ui.renameBox, {8, 24, 65, 21}, {}},
      {"keyPadBox",
       ui.keyPadBox,
       window.get(),
       {137, 0, 816, 471},
       QStringLiteral("公用红外控制代码")},
      {"statusBar", ui.statusBar, window.get(), {0, 471, 953, barHeight}, {}},
  };
  // Each row checks the control's object name, parent and geometry, and its caption too when the
  // row gives one.
  for (const auto& row : layout) {
    EXPECT_EQ(row.control->objectName(), row.name);
    EXPECT_EQ(row.control->parentWidget(), row.parent) << row.name;
    EXPECT_EQ(row.control->geometry(), row.geometry) << row.name;
    // The caption is read from whichever of group box, push button or label the control casts to;
    // it is compared only for rows with a non-empty caption.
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
  // The rename edit starts empty.
  EXPECT_TRUE(ui.renameEdit->text().isEmpty());
  EXPECT_EQ(ui.editChannelNamesAction->text(), QStringLiteral("红外通道名称修改"));
  EXPECT_EQ(ui.channelMenu->objectName(), "channelMenu");
  EXPECT_EQ(ui.editChannelNamesAction->objectName(), "editChannelNamesAction");
}

TEST_F(MainWindowTest, EveryCaptionFitsItsControl) {
  Start();
  // Show the longest texts the layout holds.
  ui.portToggle->setText(QStringLiteral("打开串口"));
  std::vector<std::pair<QWidget*, QString>> captions = {
      {ui.portLabel, ui.portLabel->text()},       {ui.portToggle, ui.portToggle->text()},
      {ui.renameButton, ui.renameButton->text()}, {ui.settingsBox, ui.settingsBox->title()},
      {ui.portBox, ui.portBox->title()},          {ui.keyPadBox, ui.keyPadBox->title()},
      {ui.renameBox, ui.renameBox->title()},      {ui.channelList, ui.channelList->title()},
      {ui.keys[100], ui.keys[100]->text()},
  };
  // Adds the first eight channel entries with the captions they show.
  for (int k = 0; k < 8; ++k)
    captions.emplace_back(ui.channelList->Entry(k), ui.channelList->Entry(k)->text());
  for (const auto& [control, caption] : captions) {
    // Width and height are measured in each control's own font.
    const QFontMetrics metrics(control->font());
    EXPECT_LE(metrics.horizontalAdvance(caption), control->width()) << caption.toStdString();
    EXPECT_LE(metrics.height(), control->height()) << caption.toStdString();
  }
}

TEST_F(MainWindowTest, TabWalksTheListThePortBoxTheRenameBoxAndTheKeysInOrder) {
  Start();
  ClickKey(1);  // "确定" takes the focus only once a key has been pressed
  ASSERT_TRUE(Activate());
  // 确定 comes before the rename edit, although it sits to the edit's right; after the edit come
  // keys 1 to 100 in number order.
  std::vector<QWidget*> expected = {ui.channelList->Entry(0), ui.portChooser, ui.portToggle,
                                    ui.renameButton, ui.renameEdit};
  for (int n = 1; n <= 100; ++n)
    expected.push_back(ui.keys[n]);
  expected.push_back(ui.channelList->Entry(0));  // and round again
  // Each step tabs from whatever has the focus, starting from a keyboard arrival at the first
  // entry.
  expected.front()->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
  }
}

TEST_F(MainWindowTest, StartWithThePortAvailableOpensItAndSelectsChannelOne) {
  Start();
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
  EXPECT_TRUE(session->PortOpen());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口"));
  EXPECT_TRUE(ui.portLamp->Lit());
  EXPECT_EQ(ui.channelList->ItemIndex(), 0);
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("COM1"));
  // Start-up's only frame selects channel 0.
  EXPECT_EQ(Sent(), ChannelFrame(0));
  // The names dialog is not shown at start.
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainWindowTest, StartWithThePortHeldShowsBothBoxesAndKeepsTheFirstCaptions) {
  SerialPort other([this](const std::string&) { return com1.SlavePath(); }, Roots());
  other.Open();
  Start();
  // A held port gives first a message box about the port, then the error, both captured in that
  // order.
  EXPECT_EQ(reports.shown, QStringList({QStringLiteral("message: 串口坏或者已被占用！"),
                                        QStringLiteral("error: Port Not Open.")}));
  EXPECT_FALSE(session->PortOpen());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("打开串口"));
  EXPECT_FALSE(ui.portLamp->Lit());
  EXPECT_EQ(ui.channelList->ItemIndex(), 0);
  EXPECT_EQ(ui.keys[7]->text(), QStringLiteral("IRButton7"));
  EXPECT_EQ(Sent(), "");

  // Once the other program lets go, the toggle opens the port.
  other.Close();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  EXPECT_TRUE(session->PortOpen());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口"));
}

TEST_F(MainWindowTest, ToggleClosesAndOpensThePort) {
  Start();
  Sent();
  // The open port's lock file lies in the folder start-up named, and goes with the closing.
  const QStringList locks = QDir(LockFolder()).entryList(QDir::Files);
  // While the port is open there is exactly one lock file, whose name starts with LCK...
  ASSERT_EQ(locks.size(), 1);
  EXPECT_TRUE(locks[0].startsWith(QStringLiteral("LCK.."))) << locks[0].toStdString();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  // Closing the port removes the lock file.
  EXPECT_TRUE(QDir(LockFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_FALSE(session->PortOpen());
  EXPECT_FALSE(ui.portLamp->Lit());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("打开串口"));
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  EXPECT_TRUE(session->PortOpen());
  EXPECT_TRUE(ui.portLamp->Lit());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口"));
  EXPECT_TRUE(reports.shown.isEmpty());
  // The opening tells the controller the selected channel; the closing sends nothing.
  EXPECT_EQ(Sent(), ChannelFrame(0));
}

TEST_F(MainWindowTest, ChoosingAPortWhileOpenMovesTheLineThere) {
  Start();
  Sent();
  std::vector<bool> lamp;
  // Records the lamp at each port change the session reports, skipping repeats, so the vector
  // holds the sequence of distinct states.
  QObject::connect(session.get(), &ControllerSession::PortChanged, [&] {
    if (lamp.empty() || lamp.back() != ui.portLamp->Lit())
      lamp.push_back(ui.portLamp->Lit());
  });
  ui.portChooser->setCurrentText(QStringLiteral("COM2"));
  // false then true: the old port closes before the new one opens.
  EXPECT_EQ(lamp, (std::vector<bool>{false, true}));
  EXPECT_EQ(session->PortName(), "COM2");
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("关闭串口"));
  ClickKey(3);
  // The move resends the channel frame on COM2 before the key frame, and COM1 gets nothing.
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(0) + KeyFrame(3));
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(reports.shown.isEmpty());
}

TEST_F(MainWindowTest, ChoosingAPortWhileClosedOnlyChangesTheName) {
  Start();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  // With the port closed, a new choice only changes the name and opens nothing.
  ui.portChooser->setCurrentText(QStringLiteral("COM2"));
  EXPECT_FALSE(session->PortOpen());
  EXPECT_EQ(session->PortName(), "COM2");
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  EXPECT_TRUE(session->PortOpen());
  ClickChannel(1);
  // Opening on COM2 sends channel 0's frame, then the switch sends channel 1's.
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(0) + ChannelFrame(1));
}

TEST_F(MainWindowTest, AFailedReopeningLeavesThePortClosedAndTheToggleReadyToOpen) {
  Start();
  // COM9 cannot be opened, so the old port is closed and one error report follows.
  ui.portChooser->setCurrentText(QStringLiteral("COM9"));
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(
      reports.shown[0].startsWith(QStringLiteral("error: Unable to open com port (Error: ")))
      << reports.shown[0].toStdString();
  EXPECT_FALSE(session->PortOpen());
  EXPECT_FALSE(ui.portLamp->Lit());
  EXPECT_EQ(ui.portToggle->text(), QStringLiteral("打开串口"));

  // Choosing COM1 while the port is closed lets the toggle open it again.
  ui.portChooser->setCurrentText(QStringLiteral("COM1"));
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  EXPECT_TRUE(session->PortOpen());
}

TEST_F(MainWindowTest, RightClickOnTheListOrAnEntryOpensThePopupMenu) {
  Start();
  // Both the list itself and one of its entries open the same menu.
  for (QWidget* target :
       {static_cast<QWidget*>(ui.channelList), static_cast<QWidget*>(ui.channelList->Entry(5))}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            target->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(ui.channelMenu->isVisible());
    ui.channelMenu->hide();
  }
}

TEST_F(MainWindowTest, RightClickNeitherSelectsNorMovesTheFocus) {
  Start();
  ASSERT_TRUE(Activate());
  ui.channelList->Entry(0)->setFocus();
  Sent();
  // A right click on entry 5 opens the menu but neither selects the entry nor takes the focus.
  QTest::mouseClick(ui.channelList->Entry(5), Qt::RightButton);
  ui.channelMenu->hide();
  EXPECT_EQ(ui.channelList->ItemIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), ui.channelList->Entry(0));
  // The arrows still step from the selected entry.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(ui.channelList->ItemIndex(), 1);
  EXPECT_EQ(Sent(), ChannelFrame(1));
}

TEST_F(MainWindowTest, TheChooserSelectsCom1InAnyCaseOrNothing) {
  const struct {
    std::vector<std::string> ports;
    QString selected;
  } cases[] = {{{"COM2", "com1"}, QStringLiteral("com1")}, {{"COM2", "COM9"}, QString()}};
  for (const auto& c : cases) {
    // The port list is read at start-up, hence the restart after changing it.
    ports = c.ports;
    Stop();
    Start();
    // Lower-case com1 counts as COM1; with no COM1 in the list, nothing is selected.
    EXPECT_EQ(ui.portChooser->currentText(), c.selected);
    // Start-up opens COM1 whatever the list offers.
    EXPECT_EQ(session->PortName(), "COM1");
    EXPECT_TRUE(session->PortOpen());
    EXPECT_EQ(Sent(), ChannelFrame(0));
  }
}

TEST_F(MainWindowTest, TheWheelChangesThePortOnlyWhileTheChooserHasTheFocus) {
  Start();
  ASSERT_TRUE(Activate());
  // One notch is an angle delta of -120 on the vertical axis, one step down the list.
  const auto turnWheel = [this] {
    const QPointF inside(10, 10);
    QWheelEvent notch(inside, ui.portChooser->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ui.portChooser, &notch);
  };
  // With the focus elsewhere the wheel is ignored: focus, selection and port all stay as they
  // were.
  ui.keys[1]->setFocus();
  turnWheel();
  EXPECT_EQ(QApplication::focusWidget(), ui.keys[1]);
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(session->PortName(), "COM1");
  EXPECT_TRUE(session->PortOpen());

  ui.portChooser->setFocus();
  turnWheel();
  // With the chooser focused, the notch selects the next entry, COM2, and the session follows.
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("COM2"));
  EXPECT_EQ(session->PortName(), "COM2");
}

TEST_F(MainWindowTest, TheChooserReadsThePortsAnewEachTimeItDropsDown) {
  // A folder of fake devices of the test's own: sysfs entries and /dev links to pseudo-terminals.
  QDir tree(folder.path());
  ASSERT_TRUE(tree.mkpath(QStringLiteral("sys/ttyUSB0/device")) &&
              tree.mkpath(QStringLiteral("dev")));
  // Plugging in adds a sysfs entry with a device folder and a dev link to the pseudo-terminal's
  // slave; unplugging removes both.
  const auto plugIn = [&](const QString& name, const PseudoTerminal& line) {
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
  // The chooser lists ports from the fake tree.
  inputs.listPorts = [fake] { return ListSerialPortsAt(fake); };
  const PortResolver com1Only = inputs.resolvePort;
  // COM1 still resolves through the fixture's resolver, so start-up opens it; every other name
  // resolves through the fake dev folder.
  inputs.resolvePort = [fake, com1Only](const std::string& name) {
    return name == "COM1" ? com1Only(name) : ResolvePortNameAt(name, fake.dev);
  };
  Start(inputs);
  const auto listed = [this] { return ListedPorts(); };
  const auto dropDown = [this] {
    ui.portChooser->showPopup();
    ui.portChooser->hidePopup();
  };
  EXPECT_EQ(listed(), QStringList({"ttyUSB0"}));
  // Only ttyUSB0 is listed and, with no COM1 among the ports, nothing is chosen.
  EXPECT_EQ(ui.portChooser->currentIndex(), -1);

  // An adapter plugged in after start appears; nothing is chosen by the refresh.
  PseudoTerminal adapter;
  plugIn(QStringLiteral("ttyACM0"), adapter);
  // Showing the popup makes the chooser read the ports again.
  dropDown();
  // The new adapter appears, sorted first; the refresh chooses nothing and the session keeps COM1.
  EXPECT_EQ(listed(), QStringList({"ttyACM0", "ttyUSB0"}));
  EXPECT_EQ(ui.portChooser->currentIndex(), -1);
  EXPECT_EQ(session->PortName(), "COM1");

  // The chosen adapter stays chosen, and listed, once unplugged; the other one goes.
  ui.portChooser->setCurrentText(QStringLiteral("ttyACM0"));
  ASSERT_EQ(session->PortName(), "ttyACM0");
  ASSERT_TRUE(session->PortOpen());
  unplug(QStringLiteral("ttyACM0"));
  unplug(QStringLiteral("ttyUSB0"));
  dropDown();
  // After both are unplugged, the refresh keeps the chosen ttyACM0 listed and open, and ttyUSB0
  // disappears.
  EXPECT_EQ(listed(), QStringList({"ttyACM0"}));
  EXPECT_EQ(ui.portChooser->currentText(), QStringLiteral("ttyACM0"));
  EXPECT_EQ(session->PortName(), "ttyACM0");
  EXPECT_TRUE(session->PortOpen());
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(MainWindowTest, ThePortChoosersListLinesAre13PixelsHigh) {
  Start();
  ui.portChooser->showPopup();
  // The row height is read while the popup is shown.
  EXPECT_EQ(ui.portChooser->view()->sizeHintForRow(0), 13);
  ui.portChooser->hidePopup();
  // The fixture's default port list has three entries.
  EXPECT_EQ(ListedPorts().size(), 3);
}

TEST_F(MainWindowTest, TheChooserListsThePortsWithoutRegardToCase) {
  ports = {"ttyUSB0", "COM2", "com10", "COM1"};
  Start();
  const QStringList listed = ListedPorts();
  // The sort ignores case, so com10 comes before COM2 because 1 sorts before 2.
  EXPECT_EQ(listed, QStringList({"COM1", "com10", "COM2", "ttyUSB0"}))
      << listed.join(' ').toStdString();
}

TEST_F(MainWindowTest, ThePopupItemShowsTheDialogOrOnlyRaisesIt) {
  Start();
  ui.editChannelNamesAction->trigger();
  ASSERT_TRUE(dialog->isVisible());
  names.nameEdits[2]->setText(QStringLiteral("未保存"));
  // A second trigger only raises the dialog already shown, and the unsaved edit survives.
  ui.editChannelNamesAction->trigger();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(names.nameEdits[2]->text(), QStringLiteral("未保存"));
  // The main window stays usable while the dialog is shown.
  Sent();
  // The dialog does not block the main window: a key press still sends its frame.
  ClickKey(1);
  EXPECT_EQ(Sent(), KeyFrame(1));
}

}  // namespace
