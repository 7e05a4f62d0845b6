#include "PortChooser.h"

#include "PortNameOrder.h"
#include "SerialPort.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

// List lines 13 pixels high, as in the classic port chooser.
class ListLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kLineHeight};
  }

  static constexpr int kLineHeight = 13;
};

}  // namespace

PortChooser::PortChooser(SerialPort& port, PortLister listPorts, QWidget* parent)
    : QComboBox(parent), port_(port), listPorts_(std::move(listPorts)) {
  setEditable(false);
  // A wheel turned over the chooser on its way elsewhere must neither take the focus nor switch
  // the port.
  setFocusPolicy(Qt::StrongFocus);
  setItemDelegate(new ListLineDelegate(this));
  Fill(listPorts_());
  setCurrentIndex(findText(QString::fromStdString(port_.Port()), Qt::MatchFixedString));
  connect(this, &QComboBox::currentIndexChanged, this, &PortChooser::Chosen);
}

void PortChooser::Refresh() {
  const QSignalBlocker quiet(this);
  const int selected = currentIndex();
  const QString chosen = selected >= 0 ? currentText() : QString();
  std::vector<std::string> names = listPorts_();
  if (selected >= 0 && std::find(names.begin(), names.end(), chosen.toStdString()) == names.end()) {
    names.push_back(chosen.toStdString());
  }
  Fill(std::move(names));
  setCurrentIndex(selected >= 0 ? findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
}

void PortChooser::showPopup() {
  Refresh();
  QComboBox::showPopup();
}

void PortChooser::Fill(std::vector<std::string> names) {
  clear();
  for (const std::string& name : SortPortNames(std::move(names)))
    addItem(QString::fromStdString(name));
}

void PortChooser::Choose() {
  if (currentIndex() < 0)
    return;
  port_.SetPort(currentText().toStdString());
}

void PortChooser::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
