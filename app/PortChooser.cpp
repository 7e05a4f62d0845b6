#include "app/PortChooser.h"

#include "app/PortNameOrder.h"
#include "link/NetworkPortName.h"

#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

// List lines 13 pixels high, as in the classic port chooser; separators keep their own height.
class ListLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    if (index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
      return natural;
    return {natural.width(), kLineHeight};
  }

  static constexpr int kLineHeight = 13;
};

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

PortChooser::PortChooser(PortLister listPorts, QWidget* parent)
    : QComboBox(parent), listPorts_(std::move(listPorts)) {
  setEditable(false);
  // A wheel turned over the chooser on its way elsewhere must neither take the focus nor switch
  // the port.
  setFocusPolicy(Qt::StrongFocus);
  Fill(listPorts_(), std::string());
  setCurrentIndex(-1);
  connect(this, &QComboBox::currentIndexChanged, this, &PortChooser::IndexChanged);
}

void PortChooser::IndexChanged(int index) {
  if (index >= 0 && NameAt(index).empty()) {
    // The asking entry is never left selected: the handler shows the port's entry again.
    SelectQuietly(std::string());
    emit TypeRequested();
    return;
  }
  setToolTip(currentData().toString());
  if (index >= 0)
    emit Chosen(NameAt(index));
}

void PortChooser::ShowPortName(const std::string& name) {
  const QSignalBlocker quiet(this);
  const QString text = QString::fromStdString(name);
  if (IsNetworkPortName(name) &&
      findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
    Fill(listPorts_(), name);
  int index = findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0)
    index = findData(text, Qt::UserRole, Qt::MatchFixedString);
  setCurrentIndex(index);
  setToolTip(currentData().toString());
}

std::string PortChooser::NameAt(int index) const {
  return index < 0 ? std::string() : itemData(index).toString().toStdString();
}

void PortChooser::SetNetworkPorts(std::vector<std::string> names) {
  // The local list is read anew when it drops down; the same network names change nothing.
  if (names == networkPorts_)
    return;
  networkPorts_ = std::move(names);
  Refresh();
}

void PortChooser::Select(const std::string& name) {
  if (findData(QString::fromStdString(name), Qt::UserRole,
               Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    const QSignalBlocker quiet(this);
    Fill(listPorts_(), name);
  }
  SelectQuietly(name);
}

void PortChooser::SelectQuietly(const std::string& name) {
  const QSignalBlocker quiet(this);
  setCurrentIndex(name.empty() ? -1
                               : findData(QString::fromStdString(name), Qt::UserRole,
                                          Qt::MatchExactly | Qt::MatchCaseSensitive));
  setToolTip(currentData().toString());
}

void PortChooser::Refresh() {
  const QSignalBlocker quiet(this);
  const std::string chosen = NameAt(currentIndex());
  Fill(listPorts_(), chosen);
  SelectQuietly(chosen);
}

void PortChooser::showPopup() {
  Refresh();
  ShapeList();
  QComboBox::showPopup();
}

void PortChooser::ShapeList() {
  // Only the dropped-down list shows its lines and its width: neither is made before it is.
  if (dynamic_cast<ListLineDelegate*>(itemDelegate()) == nullptr)
    setItemDelegate(new ListLineDelegate(this));
  // Network names are wider than the chooser: the list drops down as wide as its longest entry.
  int widest = 0;
  for (int i = 0; i < count(); ++i)
    widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
  view()->setMinimumWidth(widest + 2 * fontMetrics().averageCharWidth() + 16);
}

void PortChooser::Fill(std::vector<std::string> local, const std::string& keep) {
  std::vector<std::string> network = networkPorts_;
  if (!keep.empty() && !Listed(local, keep) && !Listed(network, keep)) {
    if (IsNetworkPortName(keep))
      network.insert(network.begin(), keep);
    else
      local.push_back(keep);
  }
  clear();
  for (const std::string& name : SortPortNames(std::move(local)))
    addItem(QString::fromStdString(name), QString::fromStdString(name));
  if (!network.empty() && count() > 0)
    insertSeparator(count());
  for (const std::string& name : network)
    addItem(QString::fromStdString(name), QString::fromStdString(name));
  if (count() > 0)
    insertSeparator(count());
  addItem(TypeEntryText(), QString());
}

void PortChooser::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}
