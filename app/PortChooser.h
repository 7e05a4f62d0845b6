#pragma once

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

// The port chooser: a pick-only list of port names: the local serial ports, then the network ports
// used, most recent first, then an entry that asks for a network port name. It shows the port name
// it is given; a change of selection, by mouse or keyboard, is told as a choice. The local list is
// read anew each time it drops down.
class PortChooser : public QComboBox {
  Q_OBJECT

 public:
  // Lists the port names on offer.
  using PortLister = std::function<std::vector<std::string>()>;

  // The text of the entry that asks for a network port name.
  static QString TypeEntryText() { return QStringLiteral("输入网络端口…"); }

  // A chooser listing listPorts' names in the order of SortPortNames, none selected. Never throws.
  explicit PortChooser(PortLister listPorts, QWidget* parent = nullptr);

  // Selects the entry of the port name (the same letter case first, then any); a network name is
  // listed when it is not; no entry for a local name not listed. Emits nothing. Never throws.
  void ShowPortName(const std::string& name);

  // Offers names (network ports, most recent first) after the local ones, keeping the selected
  // entry selected; emits nothing. Never throws.
  void SetNetworkPorts(std::vector<std::string> names);

  // Selects name's entry, listing it first among the network names (or among the local ones) when
  // it is not listed; emits nothing. Never throws.
  void Select(const std::string& name);

  // Returns the port name of entry index, empty for the asking entry, separators and -1.
  std::string NameAt(int index) const;

  // Reads the local list anew, keeping the selected entry selected (listed even when its device
  // has gone); changes no port and emits no Chosen. Never throws.
  void Refresh();

  // Refreshes the list, then drops it down, 13-pixel lines as wide as its longest entry.
  void showPopup() override;

 signals:
  // The operator selected the entry of port name name.
  void Chosen(const std::string& name);
  // The operator selected the asking entry; it is not left selected, and the handler should show
  // the port name again and ask for a name.
  void TypeRequested();

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Fill(std::vector<std::string> local, const std::string& keep);
  // Gives the list its line height and its width.
  void ShapeList();
  void SelectQuietly(const std::string& name);
  void IndexChanged(int index);

  PortLister listPorts_;
  std::vector<std::string> networkPorts_;
};
