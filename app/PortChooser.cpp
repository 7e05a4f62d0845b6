#include "PortChooser.h"

#include "PortNameOrder.h"
#include "SerialPort.h"

#include <QStyledItemDelegate>
#include <QWheelEvent>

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

PortChooser::PortChooser(SerialPort& port, const std::vector<std::string>& names, QWidget* parent)
    : QComboBox(parent), port_(port) {
  setEditable(false);
  // A wheel turned over the chooser on its way elsewhere must neither take the focus nor switch
  // the port.
  setFocusPolicy(Qt::StrongFocus);
  setItemDelegate(new ListLineDelegate(this));
  for (const std::string& name : SortPortNames(names))
    addItem(QString::fromStdString(name));
  setCurrentIndex(findText(QString::fromStdString(port_.Port()), Qt::MatchFixedString));
  connect(this, &QComboBox::currentIndexChanged, this, &PortChooser::Chosen);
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
