#include "app/MessageBoxReports.h"

#include "app/FramePlacer.h"
#include "app/WindowLook.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box centred on the screen, not on a window: at start-up no window of ours is shown
// yet. Placed once shown, since its size is settled only then, and again once it is framed.
class ScreenCentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    placer_->PlaceNow();
  }

 private:
  FramePlacer* placer_ = new FramePlacer(*this, CentreOnScreen);
};

}  // namespace

void MessageBoxReports::ShowException(const QString& message) {
  if (!silenced_)
    ErrorBox(message)->exec();
}

void MessageBoxReports::ShowMessage(const QString& text) {
  if (!silenced_)
    PlainBox(text)->exec();
}

std::unique_ptr<QMessageBox> MessageBoxReports::ErrorBox(const QString& message) const {
  return std::make_unique<QMessageBox>(QMessageBox::Critical, title_, ErrorBoxText(message),
                                       QMessageBox::Ok);
}

std::unique_ptr<QMessageBox> MessageBoxReports::PlainBox(const QString& text) const {
  std::unique_ptr<QMessageBox> box = std::make_unique<ScreenCentredMessageBox>(
      QMessageBox::NoIcon, title_, text, QMessageBox::NoButton);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  return box;
}
