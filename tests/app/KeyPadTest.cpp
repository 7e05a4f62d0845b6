/*
 * Drives the main window's hundred-key pad through AppFixture. Each test may write a GBK settings
 * file, then starts the window and clicks, types or sends events. It then checks captions, hints,
 * sent frames, the rename box and the settings file read back. Sent() returns what reached the
 * port since its last call, so a bare early Sent() discards start-up's channel frame before the
 * bytes under test. Captions come from settings sections named per channel, and renames go into
 * the section of the channel shown at that moment. Refusals appear in reports.shown, prefixed
 * "message: " or "error: ".
 */
#include "tests/app/AppFixture.h"

#include "app/RadioList.h"
#include "link/Frames.h"
#include "link/HexText.h"
#include "link/SerialPort.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using KeyPad = AppFixture;

TEST_F(KeyPad, KeysStandInRowsOfTenWithTheirHexTooltips) {
  Start();
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      // Keys are numbered row by row from 1: row 4, column 7 gives 10 * 3 + 7 = 37.
      const int n = 10 * (row - 1) + column;
      QPushButton* key = ui.keys[n];
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key->parentWidget(), ui.keyPadBox);
      EXPECT_EQ(key->objectName(), QStringLiteral("key%1").arg(n));
      // Each key is 75 by 40 on an 80 by 45 pitch, which leaves 5-pixel gaps; key 1 sits at (8,
      // 16) inside the pad box.
      EXPECT_EQ(key->geometry(), QRect(80 * column - 72, 45 * row - 29, 75, 40)) << n;
    }
  }
  // Key 37 is the 7th key of the 4th row.
  EXPECT_EQ(ui.keys[37]->geometry().topLeft(), QPoint(80 * 7 - 72, 45 * 4 - 29));
  // Key 100 (row 10, column 10) starts at (728, 421); QRect's bottomRight is inclusive, so 728 +
  // 75 - 1 = 802 and 421 + 40 - 1 = 460.
  EXPECT_EQ(ui.keys[100]->geometry().bottomRight(), QPoint(802, 460));
  const struct {
    int n;
    const char* hint;
  } hints[] = {{1, "01"}, {10, "0A"}, {16, "10"}, {100, "64"}};
  for (const auto& h : hints)
    EXPECT_EQ(ui.keys[h.n]->toolTip(), h.hint);
  // KeyCaptions() is indexed from zero, so entry 99 is key 100, shown with its default caption.
  EXPECT_EQ(KeyCaptions()[99], QStringLiteral("IRButton100"));
}

TEST_F(KeyPad, ALongNameIsShortenedBetweenWholeCharactersWithTheFullNameInTheHint) {
  // Thirty extra wide characters make the name far wider than a 75-pixel key, which forces the
  // cut.
  const QString longName = QStringLiteral("音量加大再加大一点Volume") + QString(30, QChar(u'字'));
  WriteSettings(Gbk(QStringLiteral("[红外通道IR0]\r\n按键7=") + longName + QStringLiteral("\r\n")));
  Start();
  KeyButton* key = ui.keys[7];
  const QString shown = key->text();
  // The cut name ends in a single ellipsis character, which chopped(1) removes to leave the kept
  // prefix.
  ASSERT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
  const QString kept = shown.chopped(1);
  EXPECT_TRUE(longName.startsWith(kept));
  EXPECT_GT(kept.size(), 2);
  // The kept text plus the ellipsis must still fit the key's width in the key's own font.
  EXPECT_LE(key->fontMetrics().horizontalAdvance(shown), key->width());
  // Once the name is cut, the hint gains a second line holding the full name under the hex code,
  // while Name() keeps the name uncut.
  EXPECT_EQ(key->toolTip(), QStringLiteral("07\n") + longName);
  EXPECT_EQ(key->Name(), longName);
  // A short name is shown whole, with the hex code alone as its hint.
  EXPECT_EQ(ui.keys[8]->text(), QStringLiteral("IRButton8"));
  EXPECT_EQ(ui.keys[8]->toolTip(), QStringLiteral("08"));
  // The rename box gets the full name.
  ClickKey(7);
  // The rename box is filled from the full name, not from the shortened caption.
  EXPECT_EQ(ui.renameEdit->text(), longName);

  // Never cut inside a character: not inside a surrogate pair, not before a combining mark.
  for (const QString& unit : {QStringLiteral("𠀀"), QStringLiteral("e\u0301")}) {
    QString name;
    for (int i = 0; i < 40; ++i)
      name += unit;
    key->SetName(name);
    const QString cut = key->text().chopped(1);
    ASSERT_TRUE(key->text().endsWith(QStringLiteral("…")));
    // A kept length that is a multiple of the unit size means the cut never split a unit.
    EXPECT_EQ(cut.size() % unit.size(), 0) << cut.size();
    EXPECT_TRUE(name.startsWith(cut));
  }
}

TEST_F(KeyPad, APressSendsTheKeyFrameAndFillsTheRenameBox) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR0]\r\n按键37=音量加\r\n")));
  Start();
  Sent();
  // The rename button stays disabled until some key has been pressed.
  EXPECT_FALSE(ui.renameButton->isEnabled());
  ClickKey(37);
  // The second byte, 25, is 37 in hex, the same code the key's hint shows.
  EXPECT_EQ(Sent(), Frame("3E 25 01 00 00 00 00 0D"));
  EXPECT_EQ(session->CurrentKey(), 37);
  EXPECT_EQ(ui.renameEdit->text(), QStringLiteral("音量加"));
  EXPECT_TRUE(ui.renameButton->isEnabled());
  for (int n : {1, 100}) {
    ClickKey(n);
    // The first and last keys check both ends of the numbering.
    EXPECT_EQ(Sent(), KeyFrame(n)) << n;
  }
}

TEST_F(KeyPad, EveryKeySendsTheFrameItsHintNames) {
  Start();
  Sent();
  std::string expected;
  for (int n = 1; n <= 100; ++n) {
    ClickKey(n);
    // The expected bytes are built from each key's own hint, so this checks that hint and frame
    // agree for all 100 keys, in click order.
    expected += HexToBytes(KeyFrameText(ui.keys[n]->toolTip().toStdString()));
  }
  EXPECT_EQ(Sent(), expected);
}

TEST_F(KeyPad, APressWithThePortClosedSendsNothingAndChangesNothing) {
  Start();
  ClickKey(5);
  ui.renameEdit->setText(QStringLiteral("typed"));
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // close
  Sent();
  // With the port closed, a press is refused before anything changes: one error report, no bytes,
  // the current key still 5 and the typed text kept.
  ClickKey(9);
  EXPECT_EQ(reports.shown, QStringList(QStringLiteral("error: Port Not Open.")));
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(session->CurrentKey(), 5);
  EXPECT_EQ(ui.renameEdit->text(), QStringLiteral("typed"));

  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // open again
  ClickKey(9);
  // Reopening first resends the selected channel's frame, then the press goes out.
  EXPECT_EQ(Sent(), ChannelFrame(0) + KeyFrame(9));
  EXPECT_EQ(session->CurrentKey(), 9);
  // This time the press replaces the typed text with the key's default name.
  EXPECT_EQ(ui.renameEdit->text(), QStringLiteral("IRButton9"));
}

TEST_F(KeyPad, RenameStoresUnderTheCurrentChannelAndShowsTheTextAsTyped) {
  Start();
  const struct {
    QString typed;
    QString shownAfterRelabel;
  } cases[] = {
      {QStringLiteral("开关"), QStringLiteral("开关")},
      {QStringLiteral("a=b=c"), QStringLiteral("a=b=c")},
      {QString(), QStringLiteral("IRButton12")},
      {QStringLiteral("\"引号\""), QStringLiteral("引号")},
  };
  // An empty name shows empty at once but rereads as the default caption, and surrounding quotes
  // are dropped on rereading; an '=' inside a name survives the round trip.
  for (const auto& c : cases) {
    ClickKey(12);
    ui.renameEdit->setText(c.typed);
    QTest::mouseClick(ui.renameButton, Qt::LeftButton);
    EXPECT_EQ(ui.keys[12]->text(), c.typed);
    // Relabel by switching away and back.
    ClickChannel(1);
    // Switching to channel 1 and back rereads channel 0's captions from the settings file.
    ClickChannel(0);
    EXPECT_EQ(ui.keys[12]->text(), c.shownAfterRelabel) << c.typed.toStdString();
  }
  // Renames made while channel 0 is shown land in its GBK-encoded section.
  EXPECT_TRUE(ReadSettings().contains(Gbk(QStringLiteral("[红外通道IR0]"))));
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(KeyPad, RenameAfterAChannelChangeLandsInTheNewChannelsSection) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR0]\r\n按键5=电源\r\n")));
  Start();
  ClickKey(5);
  ClickChannel(1);
  // The channel change keeps the pressed key's name in the rename box.
  EXPECT_EQ(ui.renameEdit->text(), QStringLiteral("电源"));
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  // The IR0 section stays as it was and an IR1 section with CRLF line ends is added for the same
  // key: the rename follows the channel shown, not the one current at the press.
  EXPECT_EQ(ReadSettings(),
            Gbk(QStringLiteral("[红外通道IR0]\r\n按键5=电源\r\n[红外通道IR1]\r\n按键5=电源\r\n")));
  ClickChannel(0);
  EXPECT_EQ(ui.keys[5]->text(), QStringLiteral("电源"));
}

// Returns the box that names a key without sending it, when one is shown.
QDialog* KeyNameBox(MainWindow& window) {
  // Searches by object name and returns only a visible box, so a box that was closed but not
  // deleted is skipped; returns null when none is shown.
  for (auto* box : window.findChildren<QDialog*>(QStringLiteral("keyNameDialog"))) {
    if (box->isVisible())
      return box;
  }
  return nullptr;
}

TEST_F(KeyPad, TheContextMenuAndF2NameAKeyOnTheCurrentChannelWithoutSendingIt) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR0]\r\n按键5=电源\r\n")));
  Start();
  Sent();
  // The context menu of key 5: its one item opens the box with the key's name.
  const QPoint inside = ui.keys[5]->rect().center();
  // A mouse context-menu event at the key's centre, carrying its global position, opens the key's
  // own menu.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, inside, ui.keys[5]->mapToGlobal(inside));
  QCoreApplication::sendEvent(ui.keys[5], &menuEvent);
  auto* menu = window->findChild<QMenu*>(QStringLiteral("keyMenu"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isVisible());
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("重命名…"));
  menu->actions()[0]->trigger();
  menu->hide();
  // QPointer turns null if the box deletes itself on closing, which the later checks allow for.
  QPointer<QDialog> box = KeyNameBox(*window);
  ASSERT_NE(box, nullptr);
  auto* edit = box->findChild<QLineEdit*>(QStringLiteral("keyNameEdit"));
  EXPECT_EQ(edit->text(), QStringLiteral("电源"));
  edit->setText(QStringLiteral("待机"));
  // Enter in the edit saves nothing; OK does.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(ui.keys[5]->text(), QStringLiteral("电源"));
  QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("keyNameOk")), Qt::LeftButton);
  // A box that is deleted or only hidden both count as closed.
  EXPECT_TRUE(box.isNull() || !box->isVisible());
  EXPECT_EQ(ui.keys[5]->text(), QStringLiteral("待机"));
  EXPECT_EQ(ReadSettings(), Gbk(QStringLiteral("[红外通道IR0]\r\n按键5=待机\r\n")));

  // F2 on a focused key, on another channel; Cancel stores nothing, OK stores in its section.
  ClickChannel(1);
  Sent();
  // Cancel runs first, so the OK pass shows that only OK stores; both passes open with the default
  // caption because Cancel changed nothing.
  for (const char* button : {"keyNameCancel", "keyNameOk"}) {
    QTest::keyClick(ui.keys[7], Qt::Key_F2);
    box = KeyNameBox(*window);
    ASSERT_NE(box, nullptr) << button;
    edit = box->findChild<QLineEdit*>(QStringLiteral("keyNameEdit"));
    EXPECT_EQ(edit->text(), QStringLiteral("IRButton7"));
    edit->setText(QStringLiteral("音量"));
    QTest::mouseClick(box->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    EXPECT_TRUE(box.isNull() || !box->isVisible());
  }
  EXPECT_EQ(ui.keys[7]->text(), QStringLiteral("音量"));
  // Channel 1's new section holds only key 7, and channel 0's section is untouched.
  EXPECT_EQ(ReadSettings(), Gbk(QStringLiteral("[红外通道IR0]\r\n按键5=待机\r\n[红外通道IR1]\r\n"
                                               "按键7=音量\r\n")));
  // Nothing was sent, no key became current, and the rename box still waits for a press.
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(session->CurrentKey(), std::nullopt);
  EXPECT_FALSE(ui.renameButton->isEnabled());
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(KeyPad, ANameGivenToTheCurrentKeyElsewhereShowsInTheRenameBox) {
  Start();
  // A plain mouse click presses key 5 and fills the rename box with its default name.
  QTest::mouseClick(ui.keys[5], Qt::LeftButton);
  Sent();
  EXPECT_EQ(ui.renameEdit->text(), QStringLiteral("IRButton5"));
  // F2 on the pressed key opens the naming box for that same key.
  QTest::keyClick(ui.keys[5], Qt::Key_F2);
  QDialog* box = KeyNameBox(*window);
  ASSERT_NE(box, nullptr);
  box->findChild<QLineEdit*>(QStringLiteral("keyNameEdit"))->setText(QStringLiteral("待机"));
  QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("keyNameOk")), Qt::LeftButton);
  // "确定" now stores the new name again, not the one shown at the press.
  EXPECT_EQ(ui.renameEdit->text(), QStringLiteral("待机"));
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  EXPECT_EQ(ReadSettings(), Gbk(QStringLiteral("[红外通道IR0]\r\n按键5=待机\r\n")));
  // Neither naming path sent anything after the drained press.
  EXPECT_EQ(Sent(), "");
}

TEST_F(KeyPad, TheKeyNameBoxRefusesANameGbkCannotWriteAndWorksWithThePortClosed) {
  Start();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);  // close
  Sent();
  QTest::keyClick(ui.keys[3], Qt::Key_F2);
  QDialog* box = KeyNameBox(*window);
  ASSERT_NE(box, nullptr);
  auto* edit = box->findChild<QLineEdit*>(QStringLiteral("keyNameEdit"));
  auto* ok = box->findChild<QPushButton*>(QStringLiteral("keyNameOk"));
  // An emoji has no GBK encoding, so OK is refused with a single message report.
  edit->setText(QStringLiteral("\U0001F600"));
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("message: ")))
      << reports.shown[0].toStdString();
  EXPECT_EQ(ui.keys[3]->text(), QStringLiteral("IRButton3"));
  EXPECT_TRUE(ReadSettings().isEmpty());
  // The same edit and button are reused, so the refusal left the box open for another try.
  edit->setText(QStringLiteral("三"));
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(ui.keys[3]->text(), QStringLiteral("三"));
  EXPECT_EQ(ReadSettings(), Gbk(QStringLiteral("[红外通道IR0]\r\n按键3=三\r\n")));
  // Naming works with the port closed and sends nothing.
  EXPECT_EQ(Sent(), "");
}

TEST_F(KeyPad, EnterInTheRenameBoxDoesNotRename) {
  Start();
  ClickKey(2);
  ui.renameEdit->setText(QStringLiteral("x"));
  // Return in the rename edit does not trigger 确定: neither the caption nor the settings change.
  QTest::keyClick(ui.renameEdit, Qt::Key_Return);
  EXPECT_EQ(ui.keys[2]->text(), QStringLiteral("IRButton2"));
  EXPECT_TRUE(ReadSettings().isEmpty());
}

TEST_F(KeyPad, ANameGbkCannotWriteIsRefusedAndNothingChanges) {
  Start();
  ClickKey(4);
  ui.renameEdit->setText(QStringLiteral("灯😀"));
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("message: ")));
  // The refusal message quotes the character GBK cannot write.
  EXPECT_TRUE(reports.shown[0].contains(QStringLiteral("😀")));
  EXPECT_EQ(ui.keys[4]->text(), QStringLiteral("IRButton4"));
  // The refusal comes before any write, so the settings file is never created.
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(KeyPad, TheRenameBoxTakesAtMost2047GbkBytes) {
  Start();
  ClickKey(1);
  // Each Han character takes two GBK bytes: 1023 * 2 + 1 = 2047, exactly the cap.
  const QString longest = QString(1023, QChar(u'汉')) + QStringLiteral("a");  // 2047 bytes
  ui.renameEdit->clear();
  // One more byte makes 2048, so the insert is refused whole and the edit stays empty.
  ui.renameEdit->insert(longest + QStringLiteral("b"));
  EXPECT_TRUE(ui.renameEdit->text().isEmpty());
  ui.renameEdit->insert(longest);
  ui.renameEdit->setFocus();
  // A typed character past the cap is dropped without a report.
  QTest::keyClick(ui.renameEdit, Qt::Key_B);
  EXPECT_EQ(ui.renameEdit->text(), longest);
  EXPECT_TRUE(reports.shown.isEmpty());  // typing stops silently
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  ClickChannel(1);
  ClickChannel(0);
  // The full 2047-byte name survives saving and rereading.
  EXPECT_EQ(ui.keys[1]->Name(), longest);
}

TEST_F(KeyPad, APasteTheCapRefusesIsRefusedWholeAndSaysSo) {
  Start();
  ClickKey(1);
  const QString refused = QStringLiteral("message: 名称过长：最多 2047 字节（GBK），未粘贴。");
  const QString typed(1020, QChar(u'汉'));                                  // 2040 bytes
  const QString whole = QString(1023, QChar(u'汉')) + QStringLiteral("a");  // 2047 bytes
  const struct {
    bool selectAll;
    QString pasted;
    QString after;
    bool reported;
  } cases[] = {
      {false, QStringLiteral("1234567"), typed + QStringLiteral("1234567"), false},
      {false, QStringLiteral("12345678"), typed, true},
      {true, whole, whole, false},  // the selection makes room
      {true, whole + QStringLiteral("b"), typed, true},
  };
  // The 2040-byte text plus 7 bytes reaches the cap and is pasted. Plus 8 bytes makes 2048, which
  // is refused whole with the message. With everything selected the paste replaces the selection,
  // so 2047 bytes fit and 2048 are refused.
  for (const auto& c : cases) {
    // Each case starts with no reports and the same 2040-byte text.
    reports.shown.clear();
    ui.renameEdit->setText(typed);
    if (c.selectAll)
      ui.renameEdit->selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(ui.renameEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ui.renameEdit->text(), c.after) << c.pasted.size();
    EXPECT_EQ(reports.shown, c.reported ? QStringList(refused) : QStringList()) << c.pasted.size();
  }
}

TEST_F(KeyPad, ARefusedWriteShowsTheErrorAndLeavesTheCaption) {
  // A folder where the settings file should be: no one, root included, can write it.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("SaveIRpatch.ini")));
  Start();
  ClickKey(6);
  ui.renameEdit->setText(QStringLiteral("新名"));
  // Writing onto the folder fails and gives one error naming the settings path.
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  EXPECT_EQ(reports.shown,
            QStringList(QStringLiteral("error: Unable to write to ") + SettingsPath() + u'.'));
  // A failed write leaves the old caption in place.
  EXPECT_EQ(ui.keys[6]->text(), QStringLiteral("IRButton6"));
}

TEST_F(KeyPad, FirstCaptionsComeFromTheNoChannelSectionAndStayWhenStartUpCannotSend) {
  // The IR-1 section gives captions before any channel frame is sent; IR0 gives key 3 an empty
  // value and omits key 4.
  WriteSettings(
      Gbk(QStringLiteral("[红外通道IR-1]\r\n按键3=\r\n按键4=起始\r\n[红外通道IR0]\r\n按键3=\r\n")));
  // A second port object on COM1's line is opened first, so start-up cannot open the port.
  SerialPort other([this](const std::string&) { return com1.SlavePath(); }, Roots());
  other.Open();
  Start();
  // Read from the IR-1 section, the empty value shows as an empty caption.
  EXPECT_EQ(ui.keys[3]->text(), QString());
  EXPECT_EQ(ui.keys[4]->text(), QStringLiteral("起始"));
  // Once the other port lets go, the toggle opens the port and switching channels rereads IR0.
  other.Close();
  QTest::mouseClick(ui.portToggle, Qt::LeftButton);
  ClickChannel(1);
  ClickChannel(0);
  // Read from IR0, the empty value falls back to the default caption, and key 4, missing there,
  // does too.
  EXPECT_EQ(ui.keys[3]->text(), QStringLiteral("IRButton3"));
  EXPECT_EQ(ui.keys[4]->text(), QStringLiteral("IRButton4"));
}

}  // namespace
