#include "app/KeyButton.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>

namespace {

// Characters of a name that are measured at most: far more than any key can show, so a name of
// 2047 bytes costs no more than a short one.
constexpr qsizetype kMeasuredLength = 128;

}  // namespace

KeyButton::KeyButton(const QString& hexCode, QWidget* parent)
    : QPushButton(parent), hexCode_(hexCode) {
  setToolTip(hexCode_);
}

void KeyButton::SetName(const QString& name) {
  if (name == name_ && room_ >= 0)
    return;
  name_ = name;
  // A key not laid out yet is measured once, when it is (its first resize).
  if (testAttribute(Qt::WA_PendingResizeEvent))
    return;
  ShowName();
}

void KeyButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  room_ = -1;
  ShowName();
}

void KeyButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    room_ = -1;
    ShowName();
  }
}

void KeyButton::contextMenuEvent(QContextMenuEvent* event) {
  emit MenuRequested(event->globalPos());
}

void KeyButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
    emit RenameRequested();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void KeyButton::ShowName() {
  if (room_ < 0) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    room_ = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() - margin;
  }
  // Qt elides between grapheme clusters, so no character is ever cut.
  const QString shown = fontMetrics().elidedText(Measured(), Qt::ElideRight, room_);
  setText(shown);
  setToolTip(shown == name_ ? hexCode_ : hexCode_ + u'\n' + name_);
}

QString KeyButton::Measured() const {
  if (name_.size() <= kMeasuredLength)
    return name_;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name_);
  graphemes.setPosition(kMeasuredLength);
  if (!graphemes.isAtBoundary())
    graphemes.toNextBoundary();
  // The head with "…", so that it never shows as if it were the whole name.
  return name_.left(graphemes.position()) + u'…';
}
