/*
 * Checks keyboard use of the main window through AppFixture. It covers where the focus starts and
 * whether it shows the keyboard mark, and which keys press the focused button. It also checks that
 * auto-repeat does not send twice, that Shift+F10 opens the channel menu and that the arrows move
 * among the pad's keys. Tests that read the focus widget first assert Activate().
 */
#include "tests/app/AppFixture.h"

#include "app/PortChooser.h"
#include "app/RadioList.h"
#include "link/SerialPort.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>

#include <functional>

namespace {

using Keyboard = AppFixture;

// Whether the style draws w's focus mark: it has the focus, reached by the keyboard.
bool ShowsFocusMark(QWidget* w) {
  // initFrom copies the widget's state flags, the same flags the style reads when it draws.
  QStyleOptionButton option;
  option.initFrom(w);
  return option.state.testFlag(QStyle::State_HasFocus) &&
         option.state.testFlag(QStyle::State_KeyboardFocusChange);
}

TEST_F(Keyboard, TheFocusStartsMarkedOnTheSelectedChannelSoDownStepsTheChannel) {
  // With the port free, and after the two start-up boxes of a held port.
  for (const bool held : {false, true}) {
    // Each pass restarts the window so each start-up is checked fresh.
    Stop();
    SerialPort other([this](const std::string&) { return com1.SlavePath(); }, Roots());
    // Holding the port makes start-up show its two refusal boxes before the focus is checked.
    if (held)
      other.Open();
    Start();
    other.Close();
    if (held)
      ui.portToggle->click();  // opens the port, leaving the focus where it is
    ASSERT_TRUE(Activate());
    // Either way, the focus starts on the first channel entry and is marked as keyboard focus.
    EXPECT_EQ(QApplication::focusWidget(), ui.channelList->Entry(0)) << held;
    EXPECT_TRUE(ShowsFocusMark(QApplication::focusWidget())) << held;
    Sent();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Down steps the selection to channel 1 and sends its frame on COM1.
    EXPECT_EQ(ui.channelList->ItemIndex(), 1) << held;
    EXPECT_EQ(session->PortName(), "COM1");
    EXPECT_EQ(Sent(), ChannelFrame(1)) << held;
  }
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonAsSpaceDoes) {
  Start();
  // Opens the channel-names dialog so that its save and exit buttons can take the focus.
  ui.editChannelNamesAction->trigger();
  Sent();
  const struct {
    const char* name;
    std::function<QWidget*()> button;
    Qt::Key key;
    std::function<bool()> pressed;
  } cases[] = {
      {"key", [&] { return ui.keys[9]; }, Qt::Key_Return, [&] { return Sent() == KeyFrame(9); }},
      {"key, keypad Enter", [&] { return ui.keys[10]; }, Qt::Key_Enter,
       [&] { return Sent() == KeyFrame(10); }},
      {"rename",
       [&] {
         ui.renameEdit->setText(QStringLiteral("回车"));
         return ui.renameButton;
       },
       Qt::Key_Return, [&] { return ui.keys[10]->text() == QStringLiteral("回车"); }},
      {"toggle", [&] { return ui.portToggle; }, Qt::Key_Return,
       [&] { return !session->PortOpen(); }},
      {"save", [&] { return names.saveButton; }, Qt::Key_Return,
       [&] { return ReadSettings().contains(Gbk(QStringLiteral("[IR通道]"))); }},
      {"exit", [&] { return names.exitButton; }, Qt::Key_Enter,
       [&] { return !dialog->isVisible(); }},
  };
  // The cases depend on their order: the rename case renames key 10, which the case before it
  // pressed, and the toggle case closes the port the earlier cases sent on.
  for (const auto& c : cases) {
    QWidget* button = c.button();
    button->setFocus();
    QTest::keyClick(button, c.key);
    EXPECT_TRUE(c.pressed()) << c.name;
  }
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(Keyboard, AHeldEnterSendsOneFrame) {
  Start();
  Sent();
  ui.keys[5]->setFocus();
  QTest::keyPress(ui.keys[5], Qt::Key_Return);
  for (int i = 0; i < 3; ++i) {
    // The last argument marks these presses as auto-repeat, and they must not send again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(ui.keys[5], &repeat);
  }
  QTest::keyRelease(ui.keys[5], Qt::Key_Return);
  EXPECT_EQ(Sent(), KeyFrame(5));
}

TEST_F(Keyboard, ShiftF10OnAnEntryOpensTheChannelMenu) {
  Start();
  ASSERT_TRUE(Activate());
  QWidget* entry = ui.channelList->Entry(0);
  QTest::keyClick(entry, Qt::Key_F10);
  // F10 without Shift opens nothing.
  EXPECT_FALSE(ui.channelMenu->isVisible());
  QTest::keyClick(entry, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(ui.channelMenu->isVisible());
  // At the entry, where the Menu key opens it too.
  EXPECT_TRUE(entry->rect().contains(entry->mapFromGlobal(ui.channelMenu->pos())));
  ui.channelMenu->hide();
  // Opening the menu leaves the selection alone.
  EXPECT_EQ(ui.channelList->ItemIndex(), 0);
}

TEST_F(Keyboard, ArrowsOnThePadMoveByRowAndColumnAndStopAtTheEdge) {
  Start();
  ASSERT_TRUE(Activate());
  Sent();
  const struct {
    int from;
    Qt::Key key;
    int to;
  } moves[] = {
      {45, Qt::Key_Up, 35},    {45, Qt::Key_Down, 55},   {45, Qt::Key_Left, 44},
      {45, Qt::Key_Right, 46}, {5, Qt::Key_Up, 5},       {95, Qt::Key_Down, 95},
      {41, Qt::Key_Left, 41},  {50, Qt::Key_Right, 50},  {10, Qt::Key_Right, 10},
      {91, Qt::Key_Left, 91},  {100, Qt::Key_Down, 100}, {1, Qt::Key_Up, 1},
  };
  // Up and Down move by ten, Left and Right by one within a row. At an edge the focus stays, so
  // Right on key 10 does not wrap to key 11.
  for (const auto& m : moves) {
    // Tab as the reason makes the focus show its keyboard mark.
    ui.keys[m.from]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), m.key);
    EXPECT_EQ(QApplication::focusWidget(), ui.keys[m.to]) << m.from << " -> " << m.to;
  }
  EXPECT_TRUE(ShowsFocusMark(QApplication::focusWidget()));
  // Tab keeps the key order.
  ui.keys[10]->setFocus(Qt::TabFocusReason);
  // Tab, unlike Right, goes on from key 10 to key 11.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), ui.keys[11]);
  // Moving the focus sends nothing.
  EXPECT_EQ(Sent(), "");
}

}  // namespace
