#pragma once

#include <QComboBox>

#include <string>
#include <vector>

class SerialPort;

// The port chooser: a pick-only list of serial port names bound to a port. A change of selection,
// by mouse or keyboard, sets the port's name; the handler's errors go to the caller's slot.
class PortChooser : public QComboBox {
  Q_OBJECT

 public:
  // A chooser listing names in the order of SortPortNames, with the entry equal to port's name (any
  // letter case) selected, or none. Never throws.
  PortChooser(SerialPort& port, const std::vector<std::string>& names, QWidget* parent = nullptr);

  // Sets the port's name to the selected entry (close and reopen when open). Throws SerialPortError
  // when the reopening fails; the port is then closed.
  void Choose();

 signals:
  // The operator changed the selection; the handler should call Choose.
  void Chosen();

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  SerialPort& port_;
};
