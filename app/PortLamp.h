#pragma once

#include <QPixmap>
#include <QWidget>

// The lamp: a 15 x 15 red light centred in its area, lit while the port is open, dark while closed.
class PortLamp : public QWidget {
  Q_OBJECT

 public:
  // A dark lamp. Never throws.
  explicit PortLamp(QWidget* parent = nullptr);

  // Lights the lamp (true) or puts it out (false), painting it at once. Never throws.
  void SetLit(bool lit);
  // Returns whether the lamp shows the lit picture.
  bool Lit() const noexcept { return lit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit_ = false;
  QPixmap litPicture_;   // null until first painted
  QPixmap darkPicture_;  // null until first painted
};
