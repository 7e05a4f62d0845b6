#include "KeyButton.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

KeyButton::KeyButton(const QString& hexCode, QWidget* parent)
    : QPushButton(parent), hexCode_(hexCode) {
  setToolTip(hexCode_);
}

void KeyButton::SetName(const QString& name) {
  name_ = name;
  ShowName();
}

void KeyButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  ShowName();
}

void KeyButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    ShowName();
}

void KeyButton::ShowName() {
  QStyleOptionButton option;
  initStyleOption(&option);
  const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
  const int room =
      style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - margin;
  // Qt elides between grapheme clusters, so no character is ever cut.
  const QString shown = fontMetrics().elidedText(name_, Qt::ElideRight, room);
  setText(shown);
  setToolTip(shown == name_ ? hexCode_ : hexCode_ + u'\n' + name_);
}
