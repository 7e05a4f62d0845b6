#pragma once

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

class SerialPort;

// The port chooser: a pick-only list of serial port names bound to a port. A change of selection,
// by mouse or keyboard, sets the port's name; the handler's errors go to the caller's slot. The
// list is read anew each time it drops down.
class PortChooser : public QComboBox {
  Q_OBJECT

 public:
  // Lists the port names on offer.
  using PortLister = std::function<std::vector<std::string>()>;

  // A chooser listing listPorts' names in the order of SortPortNames, with the entry equal to
  // port's name (any letter case) selected, or none. Never throws.
  PortChooser(SerialPort& port, PortLister listPorts, QWidget* parent = nullptr);

  // Sets the port's name to the selected entry (close and reopen when open). Throws SerialPortError
  // when the reopening fails; the port is then closed.
  void Choose();

  // Reads the list anew, keeping the selected entry selected (listed even when its device has
  // gone); changes no port and emits no Chosen. Never throws.
  void Refresh();

  // Refreshes the list, then drops it down.
  void showPopup() override;

 signals:
  // The operator changed the selection; the handler should call Choose.
  void Chosen();

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Fill(std::vector<std::string> names);

  SerialPort& port_;
  PortLister listPorts_;
};
