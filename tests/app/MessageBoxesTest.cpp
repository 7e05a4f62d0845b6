/*
 * Checks the boxes that MessageBoxReports builds. An error box gets the given title, a critical
 * icon, a single Ok button, and a full stop added to its text. A plain box keeps its text as given
 * and has no icon. Its one OK button is both the default and the escape button, so Enter and Esc
 * each close it. The plain box is centred in the screen's available area for short text and for
 * very long text.
 */
#include "app/MessageBoxReports.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, TheErrorBoxHasTheTitleAStopIconOneOkAndTheFullStop) {
  MessageBoxReports reports(QStringLiteral("Orvix"));
  const auto box = reports.ErrorBox(QStringLiteral("Port Not Open"));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvix"));
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->text(), QStringLiteral("Port Not Open."));
  EXPECT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}

TEST(MessageBoxes, ThePlainBoxHasNoIconAndOneOkForEnterAndEsc) {
  MessageBoxReports reports(QStringLiteral("Orvix"));
  const auto box = reports.PlainBox(QStringLiteral("串口坏或者已被占用！"));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvix"));
  EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
  EXPECT_EQ(box->text(), QStringLiteral("串口坏或者已被占用！"));
  ASSERT_EQ(box->buttons().size(), 1);
  QAbstractButton* ok = box->buttons().front();
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(box->defaultButton(), ok);
  EXPECT_EQ(box->escapeButton(), ok);
}

TEST(MessageBoxes, ThePlainBoxIsCentredOnTheScreen) {
  MessageBoxReports reports(QStringLiteral("Orvix"));
  for (const QString& text : {QStringLiteral("串口坏或者已被占用！"),
                              QString(400, QChar(u'长')) + QStringLiteral("！")}) {
    const auto box = reports.PlainBox(text);
    box->show();
    // Geometry is read only once the window is exposed, so the frame position compared below is
    // the one actually shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QPoint centre = box->screen()->availableGeometry().center();
    const QPoint boxCentre = box->frameGeometry().center();
    // A tolerance of one pixel allows for rounding when an odd width or height is halved.
    EXPECT_LE((boxCentre - centre).manhattanLength(), 1)
        << boxCentre.x() << "," << boxCentre.y() << " vs " << centre.x() << "," << centre.y();
    box->hide();
  }
}

}  // namespace
