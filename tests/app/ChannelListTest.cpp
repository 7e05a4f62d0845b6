/*
 * Tests the main window's channel list: which frames a selection sends on COM1, when key captions
 * follow the selected channel's settings section, and how mouse clicks, arrow keys and the
 * program's own setting choose an entry. A test that needs names writes the GBK settings file
 * before Start. Most tests then call Sent once to drain the start-up frame, so each later check
 * sees only what its own step sent.
 */
#include "tests/app/AppFixture.h"

#include "app/RadioList.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <vector>

namespace {

using ChannelList = AppFixture;

// Section IR0 belongs to channel one, so key 1 takes its stored name while key 2, with none, keeps
// the default caption.
TEST_F(ChannelList, StartUpSendsOnlyChannelOnesFrame) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR0]\r\n按键1=电视开关\r\n")));
  Start();
  EXPECT_EQ(Sent(), ChannelFrame(0));
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("电视开关"));
  EXPECT_EQ(ui.keys[2]->text(), QStringLiteral("IRButton2"));
}

TEST_F(ChannelList, SelectingChannelThreeSendsItsFrameAndShowsItsNames) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR2]\r\n按键10=空调\r\n")));
  Start();
  // Drains the start-up frame.
  Sent();
  ClickChannel(2);
  // The frame is spelled out in hex rather than built with ChannelFrame, so this check does not
  // rest on that helper.
  EXPECT_EQ(Sent(), Frame("3E 00 00 00 00 03 03 0D"));
  EXPECT_EQ(ui.channelList->ItemIndex(), 2);
  EXPECT_EQ(ui.keys[10]->text(), QStringLiteral("空调"));
}

TEST_F(ChannelList, ASendOfAnotherFrontEndMovesTheListAndTheNamesWithoutASecondFrame) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR4]\r\n按键7=投影\r\n")));
  Start();
  Sent();
  const std::vector<int> keys{7};
  // A client's send on channel index 4 with key 7 puts out one channel frame and then the key
  // frame. The list follows it without sending the channel frame a second time.
  session->Send(FrameOrigin::kClient, 4, keys);
  EXPECT_EQ(Sent(), ChannelFrame(4) + KeyFrame(7));
  EXPECT_EQ(ui.channelList->ItemIndex(), 4);
  EXPECT_EQ(ui.keys[7]->text(), QStringLiteral("投影"));
  // The client's key is not the operator's: the rename box stays as it was.
  EXPECT_FALSE(ui.renameButton->isEnabled());
  EXPECT_EQ(ui.renameEdit->text(), QString());
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

// Clicking or double-clicking the entry that is already selected is no change: nothing is sent and
// the settings are not read again.
TEST_F(ChannelList, ClickingTheSelectedEntrySendsNothingAndLeavesTheNames) {
  Start();
  Sent();
  ClickChannel(3);
  EXPECT_EQ(Sent(), ChannelFrame(3));
  // The file is rewritten after start-up, so the key captions show whether a click reads it again.
  WriteSettings(Gbk(QStringLiteral("[红外通道IR3]\r\n按键1=手改\r\n")));
  ClickChannel(3);
  DoubleClickChannel(3);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("IRButton1"));
  // A hand-edited name shows after the next change.
  ClickChannel(4);
  ClickChannel(3);
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("手改"));
}

TEST_F(ChannelList, AClickAnywhereInAnEntrysCellSelectsIt) {
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n3=短\r\n")));
  Start();
  QRadioButton* entry = ui.channelList->Entry(3);
  // The cell's right end, far past the short caption, its top and bottom rows.
  const QRect cell = entry->rect();
  const QPoint points[] = {{cell.right(), cell.center().y()},
                           {cell.center().x(), cell.top()},
                           {cell.center().x(), cell.bottom()},
                           {cell.right(), cell.bottom()}};
  // The height of 36 pins the layout that these edge points rely on.
  EXPECT_EQ(cell.height(), 36);
  for (const QPoint& point : points) {
    // The selection is reset to 0 each round so that the click is a change; Sent drains the frame
    // sent by that reset.
    ui.channelList->SetItemIndex(0);
    Sent();
    QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(ui.channelList->ItemIndex(), 3) << point.x() << "," << point.y();
    EXPECT_EQ(Sent(), ChannelFrame(3));
  }
  // The cells meet: no dead line between two entries.
  for (int k = 1; k < 8; ++k) {
    // A QRect's bottom is its top plus its height minus one, so an equal top means no gap and no
    // overlap.
    EXPECT_EQ(ui.channelList->Entry(k)->geometry().top(),
              ui.channelList->Entry(k - 1)->geometry().bottom() + 1);
  }
}

// The first click selects the entry and sends its frame; the double click and release then land on
// the entry that is already selected.
TEST_F(ChannelList, ADoubleClickOnAnotherEntrySendsOnce) {
  Start();
  Sent();
  DoubleClickChannel(6);
  EXPECT_EQ(Sent(), ChannelFrame(6));
}

TEST_F(ChannelList, ArrowKeysMoveAndWrapBothWays) {
  Start();
  Sent();
  const struct {
    int from;
    Qt::Key key;
    int to;
  } moves[] = {{7, Qt::Key_Down, 0}, {0, Qt::Key_Up, 7},   {7, Qt::Key_Right, 0},
               {0, Qt::Key_Left, 7}, {3, Qt::Key_Down, 4}, {4, Qt::Key_Up, 3}};
  // Keys reach the focus widget only while the window is active, so without that the rest of the
  // test would mean nothing.
  ASSERT_TRUE(Activate());
  for (const auto& m : moves) {
    ui.channelList->SetItemIndex(m.from);
    Sent();
    // Focus is set each round because the previous arrow moved it to another entry.
    ui.channelList->Entry(m.from)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), m.key);
    EXPECT_EQ(ui.channelList->ItemIndex(), m.to);
    EXPECT_TRUE(ui.channelList->Entry(m.to)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), ui.channelList->Entry(m.to));
    EXPECT_EQ(Sent(), ChannelFrame(m.to)) << m.from << "->" << m.to;
  }
}

TEST_F(ChannelList, ArrowsOutsideTheListMoveNothing) {
  Start();
  ASSERT_TRUE(Activate());
  Sent();
  ui.keys[1]->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(ui.channelList->ItemIndex(), 0);
  EXPECT_EQ(Sent(), "");
}

// Setting the current index again sends nothing. The value -1 clears every entry without a frame,
// and 8 lies outside 0 to 7, so it throws.
TEST_F(ChannelList, TheProgramsSettingRunsTheHandlerOnlyForAChange) {
  Start();
  Sent();
  ui.channelList->SetItemIndex(0);
  EXPECT_EQ(Sent(), "");
  ui.channelList->SetItemIndex(5);
  EXPECT_EQ(Sent(), ChannelFrame(5));
  ui.channelList->SetItemIndex(-1);
  EXPECT_EQ(Sent(), "");
  for (int k = 0; k < 8; ++k)
    EXPECT_FALSE(ui.channelList->Entry(k)->isChecked());
  EXPECT_THROW(ui.channelList->SetItemIndex(8), std::out_of_range);
}

// With nothing selected, no entry takes focus from Tab.
TEST_F(ChannelList, TabWithoutASelectionPassesTheListBy) {
  Start();
  ui.channelList->SetItemIndex(-1);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(ui.channelList->Entry(k)->focusPolicy() & Qt::TabFocus, 0) << k;
}

// With the port closed, the selection still moves to entry 4 and one error is reported, but the
// captions keep their old values. Once the port is open again, entry 4 is no change, so nothing is
// retried until the selection moves to 5 and back.
TEST_F(ChannelList, AFailedSendLeavesTheSelectionMovedAndTheKeysAsTheyWere) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR4]\r\n按键1=别的\r\n")));
  Start();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // close
  ClickChannel(4);
  EXPECT_EQ(reports.shown, QStringList(QStringLiteral("error: Port Not Open.")));
  EXPECT_EQ(ui.channelList->ItemIndex(), 4);
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("IRButton1"));
  // Clicking it again does not retry; another entry and back does.
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // open
  Sent();
  ClickChannel(4);
  EXPECT_EQ(Sent(), "");
  ClickChannel(5);
  ClickChannel(4);
  EXPECT_EQ(Sent(), ChannelFrame(5) + ChannelFrame(4));
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("别的"));
}

}  // namespace
