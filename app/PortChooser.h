#pragma once

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

class SerialPort;

// The port chooser: a pick-only list of port names bound to a port: the local serial ports, then
// the network ports used, most recent first, then an entry that asks for a network port name. A
// change of selection, by mouse or keyboard, sets the port's name; the handler's errors go to the
// caller's slot. The local list is read anew each time it drops down.
class PortChooser : public QComboBox {
  Q_OBJECT

 public:
  // Lists the port names on offer.
  using PortLister = std::function<std::vector<std::string>()>;

  // The text of the entry that asks for a network port name.
  static QString TypeEntryText() { return QStringLiteral("输入网络端口…"); }

  // A chooser listing listPorts' names in the order of SortPortNames, with the entry equal to
  // port's name (any letter case) selected, or none; a network name the port has is listed and
  // selected. Never throws.
  PortChooser(SerialPort& port, PortLister listPorts, QWidget* parent = nullptr);

  // Offers names (network ports, most recent first) after the local ones, keeping the selected
  // entry selected; emits nothing. Never throws.
  void SetNetworkPorts(std::vector<std::string> names);

  // Selects name's entry, listing it first among the network names (or among the local ones) when
  // it is not listed; emits nothing. Never throws.
  void Select(const std::string& name);

  // Returns the port name of entry index, empty for the asking entry, separators and -1.
  std::string NameAt(int index) const;

  // Sets the port's name to the selected entry (close and reopen when open); nothing while no
  // port name is selected. Throws SerialPortError when the reopening fails; the port is then
  // closed.
  void Choose();

  // Reads the local list anew, keeping the selected entry selected (listed even when its device
  // has gone); changes no port and emits no Chosen. Never throws.
  void Refresh();

  // Refreshes the list, then drops it down.
  void showPopup() override;

 signals:
  // The operator selected a port name; the handler should call Choose.
  void Chosen();
  // The operator selected the asking entry; the handler should ask for a name.
  void TypeRequested();

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Fill(std::vector<std::string> local, const std::string& keep);
  void SelectQuietly(const std::string& name);
  void IndexChanged(int index);

  SerialPort& port_;
  PortLister listPorts_;
  std::vector<std::string> networkPorts_;
  std::string lastName_;  // the name selected before the asking entry was
};
