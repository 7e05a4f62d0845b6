#include "FormFixture.h"

#include "TComComboBox.h"
#include "TComLed.h"
#include "TComPort.h"
#include "TRadioGroup.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using MainWindow = FormFixture;

TEST_F(MainWindow, ControlsStandWhereTheLayoutPutsThem) {
  Start();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("红外控制器Orvix"));
  EXPECT_EQ(form->size(), QSize(953, 471));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(form->windowIcon().isNull());

  const struct {
    QWidget* control;
    QWidget* parent;
    QRect geometry;
    QString caption;
  } layout[] = {
      {form->GroupBox1, form.get(), {0, 0, 137, 471}, QStringLiteral("设置")},
      {form->GroupBox2, form->GroupBox1, {2, 15, 133, 90}, QStringLiteral("串口设置")},
      {form->Label1, form->GroupBox2, {8, 24, 36, 13}, QStringLiteral("串口：")},
      {form->ComComboBox1, form->GroupBox2, {48, 20, 73, 21}, {}},
      {form->ComLed1, form->GroupBox2, {8, 56, 25, 25}, {}},
      {form->Button1, form->GroupBox2, {48, 56, 73, 25}, QStringLiteral("关闭串口")},
      {form->RadioGroup1, form->GroupBox1, {2, 105, 133, 304}, QStringLiteral("IR通道选择")},
      {form->GroupBox4, form->GroupBox1, {2, 409, 133, 60}, QStringLiteral("修改按键显示名称")},
      {form->Button2, form->GroupBox4, {80, 22, 43, 25}, QStringLiteral("确定")},
      {form->Edit1, form->GroupBox4, {8, 24, 65, 21}, {}},
      {form->GroupBox3, form.get(), {137, 0, 816, 471}, QStringLiteral("公用红外控制代码")},
  };
  for (const auto& row : layout) {
    const QString name = row.control->metaObject()->className();
    EXPECT_EQ(row.control->parentWidget(), row.parent) << name.toStdString();
    EXPECT_EQ(row.control->geometry(), row.geometry) << name.toStdString();
    QString caption;
    if (auto* box = qobject_cast<QGroupBox*>(row.control))
      caption = box->title();
    if (auto* button = qobject_cast<QPushButton*>(row.control))
      caption = button->text();
    if (auto* label = qobject_cast<QLabel*>(row.control))
      caption = label->text();
    if (!row.caption.isEmpty()) {
      EXPECT_EQ(caption, row.caption) << name.toStdString();
    }
  }
  EXPECT_TRUE(form->Edit1->text().isEmpty());
  EXPECT_EQ(form->N1->text(), QStringLiteral("红外通道名称修改"));
}

TEST_F(MainWindow, EveryCaptionFitsItsControl) {
  Start();
  // Show the longest texts the layout holds.
  form->Button1->setText(QStringLiteral("打开串口"));
  std::vector<std::pair<QWidget*, QString>> captions = {
      {form->Label1, form->Label1->text()},
      {form->Button1, form->Button1->text()},
      {form->Button2, form->Button2->text()},
      {form->GroupBox1, form->GroupBox1->title()},
      {form->GroupBox2, form->GroupBox2->title()},
      {form->GroupBox3, form->GroupBox3->title()},
      {form->GroupBox4, form->GroupBox4->title()},
      {form->RadioGroup1, form->RadioGroup1->title()},
      {form->IRButtons[100], form->IRButtons[100]->text()},
  };
  for (int k = 0; k < 8; ++k)
    captions.emplace_back(form->RadioGroup1->Entry(k), form->RadioGroup1->Entry(k)->text());
  for (const auto& [control, caption] : captions) {
    const QFontMetrics metrics(control->font());
    EXPECT_LE(metrics.horizontalAdvance(caption), control->width()) << caption.toStdString();
    EXPECT_LE(metrics.height(), control->height()) << caption.toStdString();
  }
}

TEST_F(MainWindow, TabWalksTheListThePortBoxTheRenameBoxAndTheKeysInOrder) {
  Start();
  ClickKey(1);  // "确定" takes the focus only once a key has been pressed
  ASSERT_TRUE(Activate());
  std::vector<QWidget*> expected = {form->RadioGroup1->Entry(0), form->ComComboBox1, form->Button1,
                                    form->Button2, form->Edit1};
  for (int n = 1; n <= 100; ++n)
    expected.push_back(form->IRButtons[n]);
  expected.push_back(form->RadioGroup1->Entry(0));  // and round again
  expected.front()->setFocus(Qt::TabFocusReason);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
  }
}

TEST_F(MainWindow, StartWithThePortAvailableOpensItAndSelectsChannelOne) {
  Start();
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
  EXPECT_TRUE(form->ComPort1->Connected());
  EXPECT_EQ(form->Button1->text(), QStringLiteral("关闭串口"));
  EXPECT_TRUE(form->ComLed1->Lit());
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->ComComboBox1->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(Sent(), ChannelFrame(0));
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainWindow, StartWithThePortHeldShowsBothBoxesAndKeepsTheFirstCaptions) {
  TComPort other([this](const std::string&) { return com1.SlavePath(); });
  other.Open();
  Start();
  EXPECT_EQ(reports.shown, QStringList({QStringLiteral("message: 串口坏或者已被占用！"),
                                        QStringLiteral("error: Port Not Open.")}));
  EXPECT_FALSE(form->ComPort1->Connected());
  EXPECT_EQ(form->Button1->text(), QStringLiteral("打开串口"));
  EXPECT_FALSE(form->ComLed1->Lit());
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form->IRButtons[7]->text(), QStringLiteral("IRButton7"));
  EXPECT_TRUE(Sent().isEmpty());

  // Once the other program lets go, the toggle opens the port.
  other.Close();
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_TRUE(form->ComPort1->Connected());
  EXPECT_EQ(form->Button1->text(), QStringLiteral("关闭串口"));
}

TEST_F(MainWindow, ToggleClosesAndOpensThePort) {
  Start();
  Sent();
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_FALSE(form->ComPort1->Connected());
  EXPECT_FALSE(form->ComLed1->Lit());
  EXPECT_EQ(form->Button1->text(), QStringLiteral("打开串口"));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_TRUE(form->ComPort1->Connected());
  EXPECT_TRUE(form->ComLed1->Lit());
  EXPECT_EQ(form->Button1->text(), QStringLiteral("关闭串口"));
  EXPECT_TRUE(reports.shown.isEmpty());
  // Toggling sends nothing.
  EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(MainWindow, ChoosingAPortWhileOpenMovesTheLineThere) {
  Start();
  Sent();
  std::vector<bool> lamp;
  form->ComPort1->AddConnectedListener([&](bool connected) { lamp.push_back(connected); });
  form->ComComboBox1->setCurrentText(QStringLiteral("COM2"));
  EXPECT_EQ(lamp, (std::vector<bool>{false, true}));
  EXPECT_EQ(form->ComPort1->Port(), "COM2");
  EXPECT_EQ(form->Button1->text(), QStringLiteral("关闭串口"));
  ClickKey(3);
  EXPECT_EQ(com2.ReadAll(), KeyFrame(3));
  EXPECT_TRUE(Sent().isEmpty());
  EXPECT_TRUE(reports.shown.isEmpty());
}

TEST_F(MainWindow, ChoosingAPortWhileClosedOnlyChangesTheName) {
  Start();
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  form->ComComboBox1->setCurrentText(QStringLiteral("COM2"));
  EXPECT_FALSE(form->ComPort1->Connected());
  EXPECT_EQ(form->ComPort1->Port(), "COM2");
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_TRUE(form->ComPort1->Connected());
  ClickChannel(1);
  EXPECT_EQ(com2.ReadAll(), ChannelFrame(1));
}

TEST_F(MainWindow, AFailedReopeningLeavesThePortClosedAndTheToggleReadyToOpen) {
  Start();
  form->ComComboBox1->setCurrentText(QStringLiteral("COM9"));
  ASSERT_EQ(reports.shown.size(), 1);
  EXPECT_TRUE(
      reports.shown[0].startsWith(QStringLiteral("error: Unable to open com port (Error: ")))
      << reports.shown[0].toStdString();
  EXPECT_FALSE(form->ComPort1->Connected());
  EXPECT_FALSE(form->ComLed1->Lit());
  EXPECT_EQ(form->Button1->text(), QStringLiteral("打开串口"));

  form->ComComboBox1->setCurrentText(QStringLiteral("COM1"));
  QTest::mouseClick(form->Button1, Qt::LeftButton);
  EXPECT_TRUE(form->ComPort1->Connected());
}

TEST_F(MainWindow, RightClickOnTheListOrAnEntryOpensThePopupMenu) {
  Start();
  for (QWidget* target : {static_cast<QWidget*>(form->RadioGroup1),
                          static_cast<QWidget*>(form->RadioGroup1->Entry(5))}) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3),
                            target->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->hide();
  }
}

TEST_F(MainWindow, RightClickNeitherSelectsNorMovesTheFocus) {
  Start();
  ASSERT_TRUE(Activate());
  form->RadioGroup1->Entry(0)->setFocus();
  Sent();
  QTest::mouseClick(form->RadioGroup1->Entry(5), Qt::RightButton);
  form->PopupMenu1->hide();
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), form->RadioGroup1->Entry(0));
  // The arrows still step from the selected entry.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(Sent(), ChannelFrame(1));
}

TEST_F(MainWindow, TheChooserSelectsCom1InAnyCaseOrNothing) {
  const struct {
    std::vector<std::string> ports;
    QString selected;
  } cases[] = {{{"COM2", "com1"}, QStringLiteral("com1")}, {{"COM2", "COM9"}, QString()}};
  for (const auto& c : cases) {
    ports = c.ports;
    dialog.reset();
    form.reset();
    Start();
    EXPECT_EQ(form->ComComboBox1->currentText(), c.selected);
    // Start-up opens COM1 whatever the list offers.
    EXPECT_EQ(form->ComPort1->Port(), "COM1");
    EXPECT_TRUE(form->ComPort1->Connected());
    EXPECT_EQ(Sent(), ChannelFrame(0));
  }
}

TEST_F(MainWindow, ThePortChoosersListLinesAre13PixelsHigh) {
  Start();
  EXPECT_EQ(form->ComComboBox1->view()->sizeHintForRow(0), 13);
  EXPECT_EQ(form->ComComboBox1->count(), 3);
}

TEST_F(MainWindow, ThePopupItemShowsTheDialogOrOnlyRaisesIt) {
  Start();
  form->N1->trigger();
  ASSERT_TRUE(dialog->isVisible());
  dialog->Edits[2]->setText(QStringLiteral("未保存"));
  form->N1->trigger();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Edits[2]->text(), QStringLiteral("未保存"));
  // The main window stays usable while the dialog is shown.
  Sent();
  ClickKey(1);
  EXPECT_EQ(Sent(), KeyFrame(1));
}

}  // namespace
