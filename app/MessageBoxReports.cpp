#include "MessageBoxReports.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

void MessageBoxReports::ShowException(const QString& message) {
  ErrorBox(message)->exec();
}

void MessageBoxReports::ShowMessage(const QString& text) {
  PlainBox(text)->exec();
}

std::unique_ptr<QMessageBox> MessageBoxReports::ErrorBox(const QString& message) const {
  return std::make_unique<QMessageBox>(QMessageBox::Critical, title_, ErrorBoxText(message),
                                       QMessageBox::Ok);
}

std::unique_ptr<QMessageBox> MessageBoxReports::PlainBox(const QString& text) const {
  auto box =
      std::make_unique<QMessageBox>(QMessageBox::NoIcon, title_, text, QMessageBox::NoButton);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  // Centred on the screen, not on a window: at start-up no window of ours is shown yet.
  box->adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    box->move(screen->availableGeometry().center() - box->rect().center());
  }
  return box;
}
