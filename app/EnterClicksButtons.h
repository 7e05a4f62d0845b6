#pragma once

#include <QObject>

class QAbstractButton;

// Lets Enter (either Enter key) click a focused button, as Space does. Enter elsewhere, in an edit
// for instance, is left alone.
class EnterClicksButtons : public QObject {
 public:
  // Watches no button yet. Never throws.
  using QObject::QObject;

  // Makes Enter click button while it has the focus; button must outlive this object or be
  // destroyed with it. Never throws.
  void Add(QAbstractButton& button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
