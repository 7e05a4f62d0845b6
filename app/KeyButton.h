#pragma once

#include <QPushButton>

// A key of the key pad: shows its name, shortened with "…" between whole characters when the name
// is wider than the key; its hint is its hex code, with the full name below when shortened.
class KeyButton : public QPushButton {
  Q_OBJECT

 public:
  // A key with the hex code hexCode ("25") and no name. Never throws.
  explicit KeyButton(const QString& hexCode, QWidget* parent = nullptr);

  // Gives the key name to show. Never throws.
  void SetName(const QString& name);
  // Returns the key's full name.
  const QString& Name() const noexcept { return name_; }

 signals:
  // The operator asked for the key's context menu at globalPos.
  void MenuRequested(const QPoint& globalPos);
  // The operator pressed F2 on the key to name it.
  void RenameRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ShowName();
  QString Measured() const;

  QString hexCode_;
  QString name_;
  int room_ = -1;  // width the name may take; -1 until measured
};
