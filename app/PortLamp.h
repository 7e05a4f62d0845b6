#pragma once

#include <QPixmap>
#include <QWidget>

class SerialPort;

// The lamp: a 15 x 15 red light centred in its area, lit while its port is open, dark while closed.
class PortLamp : public QWidget {
  Q_OBJECT

 public:
  // A dark lamp following port's state from now on; port must outlive the lamp. Never throws.
  explicit PortLamp(SerialPort& port, QWidget* parent = nullptr);
  ~PortLamp() override;

  // Returns whether the lamp shows the lit picture.
  bool Lit() const noexcept { return lit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SerialPort& port_;
  int listenerId_ = 0;
  bool lit_ = false;
  QPixmap litPicture_;
  QPixmap darkPicture_;
};
