/*
 * Tests the channel-names dialog that the main window's menu action opens. They cover the default
 * labels and the layout, and how names stored under [IR通道] fill both the list and the dialog. They
 * also cover what Save writes and refreshes, how Exit, closing, Esc and Ctrl+W drop typed text,
 * and how a failed write, a name GBK cannot encode and the paste byte cap are reported. Each test
 * opens the dialog by triggering editChannelNamesAction, and each opening fills the edits again
 * from the stored names.
 */
#include "tests/app/AppFixture.h"

#include "app/RadioList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using ChannelNames = AppFixture;

QStringList DefaultLabels() {
  QStringList labels;
  for (int c = 1; c <= 8; ++c)
    labels << QStringLiteral("IR%1（通道%1）").arg(c);
  return labels;
}

QStringList EditTexts(ChannelNamesDialog& dialog) {
  QStringList texts;
  // The edits are looked up again on the dialog passed in, in order nameEdit1 to nameEdit8.
  for (const QLineEdit* edit : FindControls(dialog).nameEdits)
    texts << edit->text();
  return texts;
}

// With no settings file, start-up writes none, though it does make the Save folder in the
// executable's folder.
TEST_F(ChannelNames, FirstStartShowsTheDefaultLabelsAndAnEmptyDialog) {
  Start();
  EXPECT_EQ(ui.channelList->Items(), DefaultLabels());
  ui.editChannelNamesAction->trigger();
  EXPECT_EQ(EditTexts(*dialog), QStringList(8, QString()));
  EXPECT_FALSE(QFile::exists(SettingsPath()));
  EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Save"))).isDir());
}

TEST_F(ChannelNames, TheDialogIsLaidOutAsDesigned) {
  Start();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("红外通道名称修改"));
  EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(names.nameLabels[i]->objectName(), QStringLiteral("nameLabel%1").arg(i + 1));
    EXPECT_EQ(names.nameEdits[i]->objectName(), QStringLiteral("nameEdit%1").arg(i + 1));
    // Each label is the default label followed by a full-width colon.
    EXPECT_EQ(names.nameLabels[i]->text(), DefaultLabels()[i] + QStringLiteral("："));
    // Rows are 24 pixels apart, so for i = 7 the label sits at y 176 and the edit at y 172.
    EXPECT_EQ(names.nameLabels[i]->geometry(), QRect(16, 8 + 24 * i, 89, 13));
    EXPECT_EQ(names.nameEdits[i]->geometry(), QRect(120, 4 + 24 * i, 137, 21));
  }
  EXPECT_EQ(names.saveButton->objectName(), "saveButton");
  EXPECT_EQ(names.exitButton->objectName(), "exitButton");
  EXPECT_EQ(names.saveButton->text(), QStringLiteral("保存"));
  EXPECT_EQ(names.saveButton->geometry(), QRect(40, 200, 75, 25));
  EXPECT_EQ(names.exitButton->text(), QStringLiteral("退出"));
  EXPECT_EQ(names.exitButton->geometry(), QRect(128, 200, 75, 25));
  ui.editChannelNamesAction->trigger();
  // The frame's size and place are checked only after the dialog is shown.
  EXPECT_EQ(dialog->frameGeometry().size(), QSize(285, 274));
  EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(467, 160));
  // The controls keep their places when the dialog is resized.
  dialog->resize(400, 400);
  EXPECT_EQ(names.exitButton->geometry(), QRect(128, 200, 75, 25));
  // Tab from the last edit goes on to Save.
  EXPECT_EQ(names.nameEdits[7]->nextInFocusChain(), names.saveButton);
}

TEST_F(ChannelNames, StoredNamesFillTheListAndTheDialog) {
  // The keys are channel indexes; the empty value for 2 leaves the default label in the list and
  // an empty edit.
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n0=电视\r\n2=\r\n7=窗帘\r\n")));
  Start();
  QStringList expected = DefaultLabels();
  expected[0] = QStringLiteral("电视");
  expected[7] = QStringLiteral("窗帘");
  EXPECT_EQ(ui.channelList->Items(), expected);
  ui.editChannelNamesAction->trigger();
  EXPECT_EQ(EditTexts(*dialog),
            QStringList({QStringLiteral("电视"), "", "", "", "", "", "", QStringLiteral("窗帘")}));
}

TEST_F(ChannelNames, SaveRefillsTheListKeepsTheChannelAndSurvivesARestart) {
  WriteSettings(Gbk(QStringLiteral("[红外通道IR1]\r\n按键1=风速\r\n")));
  Start();
  ClickChannel(1);
  Sent();
  ui.editChannelNamesAction->trigger();
  for (int i = 0; i < 8; ++i)
    names.nameEdits[i]->setText(QStringLiteral("通道名%1").arg(i + 1));
  names.nameEdits[2]->clear();
  // The quoted name shows with its quotes in the list at once, but after a restart it is read back
  // without them.
  names.nameEdits[4]->setText(QStringLiteral("\"投影\""));
  QTest::mouseClick(names.saveButton, Qt::LeftButton);

  // The empty name shows the default label at once, as after a restart, and is stored empty.
  QStringList shown = EditTexts(*dialog);
  // The list shows the typed texts at once, but the emptied index 2 falls back to its default
  // label.
  shown[2] = DefaultLabels()[2];
  EXPECT_EQ(ui.channelList->Items(), shown);
  // The emptied name is stored as an empty value with CRLF line ends.
  EXPECT_TRUE(ReadSettings().contains(Gbk(QStringLiteral("\r\n2=\r\n"))));
  EXPECT_EQ(ui.channelList->ItemIndex(), 1);
  // Save keeps channel index 1 selected and sends no frame for it.
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("风速"));
  EXPECT_TRUE(dialog->isVisible());

  // A key rename after Save lands in the selected channel's section.
  ClickKey(2);
  ui.renameEdit->setText(QStringLiteral("摆风"));
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  EXPECT_TRUE(
      ReadSettings().contains(Gbk(QStringLiteral("[红外通道IR1]\r\n按键1=风速\r\n按键2=摆风"))));

  // After a restart: the empty name shows the default label, the quotes are gone.
  Stop();
  // The second Start reads everything back from the file that Save wrote.
  Start();
  QStringList expected = shown;
  expected[4] = QStringLiteral("投影");
  EXPECT_EQ(ui.channelList->Items(), expected);
  ui.editChannelNamesAction->trigger();
  EXPECT_EQ(names.nameEdits[2]->text(), QString());
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
}

TEST_F(ChannelNames, ExitDropsTypedTextsAndShowingAgainReloadsThem) {
  WriteSettings(Gbk(QStringLiteral("[IR通道]\r\n1=空调\r\n")));
  Start();
  ui.editChannelNamesAction->trigger();
  names.nameEdits[1]->setText(QStringLiteral("改了"));
  // Exit hides the dialog without saving; showing it again reads back the stored name, and closing
  // the window acts the same way.
  QTest::mouseClick(names.exitButton, Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  ui.editChannelNamesAction->trigger();
  EXPECT_EQ(names.nameEdits[1]->text(), QStringLiteral("空调"));
  names.nameEdits[1]->setText(QStringLiteral("又改"));
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  ui.editChannelNamesAction->trigger();
  EXPECT_EQ(names.nameEdits[1]->text(), QStringLiteral("空调"));
  EXPECT_EQ(ui.channelList->Items()[1], QStringLiteral("空调"));
}

TEST_F(ChannelNames, ARefusedSaveShowsOneErrorAndKeepsTheTypedTexts) {
  // A folder standing at the settings path makes the write fail.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("SaveIRpatch.ini")));
  Start();
  ui.editChannelNamesAction->trigger();
  names.nameEdits[0]->setText(QStringLiteral("新名"));
  QTest::mouseClick(names.saveButton, Qt::LeftButton);
  EXPECT_EQ(reports.shown,
            QStringList(QStringLiteral("error: Unable to write to ") + SettingsPath() + u'.'));
  // The list already shows the new name, though the write failed.
  EXPECT_EQ(ui.channelList->Items()[0], QStringLiteral("新名"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(names.nameEdits[0]->text(), QStringLiteral("新名"));
}

TEST_F(ChannelNames, ANameGbkCannotWriteIsRefusedAndNothingIsStored) {
  Start();
  ui.editChannelNamesAction->trigger();
  // A character GBK cannot encode gives exactly one message, leaves the list as it was and stores
  // nothing.
  names.nameEdits[3]->setText(QStringLiteral("ᚠ"));
  QTest::mouseClick(names.saveButton, Qt::LeftButton);
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(reports.shown[0].startsWith(QStringLiteral("message: ")));
  EXPECT_EQ(ui.channelList->Items(), DefaultLabels());
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(ChannelNames, APasteFromTheEditsMenuThatTheCapRefusesSaysSo) {
  Start();
  ui.editChannelNamesAction->trigger();
  QLineEdit* edit = names.nameEdits[1];
  // Each 汉 takes 2 bytes in GBK, so 1023 of them make 2046 bytes. Pasting "ab" would reach 2048,
  // over the 2047 cap, and is refused with a message; pasting "a" reaches exactly 2047 and is
  // taken.
  edit->setText(QString(1023, QChar(u'汉')));  // 2046 bytes
  for (const QString& pasted : {QStringLiteral("ab"), QStringLiteral("a")}) {
    QGuiApplication::clipboard()->setText(pasted);
    // A mouse context-menu event makes the line edit open its standard menu as the active popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
      // An action's text may carry its shortcut after a tab, so only the part before the tab is
      // compared.
      if (action->text().section(u'\t', 0, 0) == QStringLiteral("&Paste"))
        paste = action;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // The menu is closed so the next round opens a new one.
    menu->close();
  }
  EXPECT_EQ(reports.shown,
            QStringList(QStringLiteral("message: 名称过长：最多 2047 字节（GBK），未粘贴。")));
  EXPECT_EQ(edit->text(), QString(1023, QChar(u'汉')) + QStringLiteral("a"));
}

TEST_F(ChannelNames, ClosingTheMainWindowWithTheDialogOpenEndsTheProgram) {
  Start();
  ui.editChannelNamesAction->trigger();
  names.nameEdits[0]->setText(QStringLiteral("未保存"));
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  // The event loop ends by itself when the main window closes; the guard ends it otherwise.
  bool endedByItself = true;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    endedByItself = false;
    QCoreApplication::quit();
  });
  // If the window's close fails to end the event loop, the guard quits it after 5 seconds and
  // marks the test failed.
  guard.start(5000);
  // The close is queued with a zero delay so that it runs only once exec's loop is going.
  QTimer::singleShot(0, window.get(), [this] { window->close(); });
  QCoreApplication::exec();
  EXPECT_TRUE(endedByItself);
  EXPECT_EQ(lastClosed.count(), 1);
  // The text typed but not saved is never written.
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

TEST_F(ChannelNames, EscAndCtrlWCloseTheDialogAsExitAndEnterInAnEditSavesNothing) {
  Start();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } closers[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}};
  for (const auto& closer : closers) {
    ui.editChannelNamesAction->trigger();
    dialog->activateWindow();
    // The key clicks need the dialog to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QLineEdit* edit = names.nameEdits[2];
    edit->setFocus();
    edit->setText(QStringLiteral("电视"));
    // Return in an edit neither saves nor closes the dialog.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(edit, closer.key, closer.modifiers);
    EXPECT_FALSE(dialog->isVisible()) << closer.key;
  }
  EXPECT_EQ(ui.channelList->Items(), DefaultLabels());
  EXPECT_FALSE(QFile::exists(SettingsPath()));
}

}  // namespace
