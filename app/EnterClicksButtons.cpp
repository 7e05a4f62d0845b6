#include "app/EnterClicksButtons.h"

#include <QAbstractButton>
#include <QKeyEvent>

void EnterClicksButtons::Add(QAbstractButton& button) {
  button.installEventFilter(this);
}

bool EnterClicksButtons::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
      (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    return false;
  }
  // One click per press: a held key sends one frame, as a held Space does.
  if (!key->isAutoRepeat())
    static_cast<QAbstractButton*>(watched)->click();
  return true;
}
