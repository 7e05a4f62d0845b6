#pragma once

#include <QObject>

class QLineEdit;
class Reports;

// Tells the operator, in the plain message box, when a paste into an edit would pass the edit's
// byte cap; the paste is then refused whole, as the cap refuses it. Typing is left to the cap.
class LongPasteCheck : public QObject {
 public:
  // Watches edit (and is owned by it) for pastes by key, by its menu and by the middle button;
  // reports must outlive it. Never throws.
  LongPasteCheck(QLineEdit& edit, qsizetype maxBytes, Reports& reports);

  // Returns the message shown for a cap of maxBytes. Never throws but for lack of memory.
  static QString Message(qsizetype maxBytes);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool RefusedAndReported(const QString& pasted, bool replacesSelection);
  void ShowMenu(const QPoint& globalPos);

  QLineEdit& edit_;
  qsizetype maxBytes_;
  Reports& reports_;
};
