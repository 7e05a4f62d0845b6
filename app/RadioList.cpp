#include "app/RadioList.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>

#include <stdexcept>

namespace {

// A radio entry that never changes its own check state: the group decides. The whole cell is its
// click target, not only the circle and the caption.
class RadioEntry : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

constexpr int kCaptionHeight = 15;
constexpr int kBottomMargin = 2;
constexpr int kLeftMargin = 8;

}  // namespace

RadioList::RadioList(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void RadioList::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(entries_.size()))
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  Select(index, index != -1);
}

QStringList RadioList::Items() const {
  QStringList texts;
  for (const QRadioButton* entry : entries_)
    texts << entry->text();
  return texts;
}

void RadioList::SetItems(const QStringList& texts) {
  for (QRadioButton* entry : entries_)
    delete entry;
  entries_.clear();
  itemIndex_ = -1;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    auto* entry = new RadioEntry(texts[i], this);
    entry->setAutoExclusive(false);
    entry->setFocusPolicy(Qt::NoFocus);
    entry->installEventFilter(this);
    const int index = static_cast<int>(i);
    connect(entry, &QAbstractButton::clicked, this, [this, index] { EntryClicked(index); });
    entries_.push_back(entry);
    entry->show();
  }
  ArrangeEntries();
}

void RadioList::SetItemTexts(const QStringList& texts) {
  if (texts.size() != static_cast<qsizetype>(entries_.size()))
    throw std::invalid_argument("entry count differs");
  for (std::size_t i = 0; i < entries_.size(); ++i)
    entries_[i]->setText(texts[static_cast<qsizetype>(i)]);
}

QRadioButton* RadioList::Entry(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size()))
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  return entries_[static_cast<std::size_t>(index)];
}

void RadioList::EntryClicked(int index) {
  // A click on the selected entry (or the second half of a double click) changes nothing. Only a
  // left click gets here, so a right click never moves the focus.
  entries_[static_cast<std::size_t>(index)]->setFocusPolicy(Qt::StrongFocus);
  entries_[static_cast<std::size_t>(index)]->setFocus(Qt::MouseFocusReason);
  Select(index, true);
}

void RadioList::Step(int from, int delta) {
  const int count = static_cast<int>(entries_.size());
  const int next = (from + delta + count) % count;
  entries_[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
  Select(next, true);
}

void RadioList::Select(int index, bool notify) {
  if (index == itemIndex_)
    return;
  itemIndex_ = index;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const bool selected = static_cast<int>(i) == index;
    entries_[i]->setChecked(selected);
    // Tab lands on the selected entry only; with none selected it passes the list by. No other
    // entry takes the focus, so the arrows always step from the selected one.
    entries_[i]->setFocusPolicy(selected ? Qt::StrongFocus : Qt::NoFocus);
  }
  if (notify)
    emit Click();
}

void RadioList::ArrangeEntries() {
  if (entries_.empty())
    return;
  const int count = static_cast<int>(entries_.size());
  const int inner = height() - kCaptionHeight - kBottomMargin;
  for (int i = 0; i < count; ++i) {
    const int top = kCaptionHeight + inner * i / count;
    const int bottom = kCaptionHeight + inner * (i + 1) / count;
    entries_[static_cast<std::size_t>(i)]->setGeometry(kLeftMargin, top, width() - kLeftMargin - 2,
                                                       bottom - top);
  }
}

void RadioList::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeEntries();
}

void RadioList::contextMenuEvent(QContextMenuEvent* event) {
  // Entries ignore the event, so it arrives here from them too.
  if (popupMenu_ == nullptr)
    return QGroupBox::contextMenuEvent(event);
  popupMenu_->popup(event->globalPos());
  event->accept();
}

bool RadioList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress)
    return QGroupBox::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
    // The keyboard's other way to the menu, as the Menu key: at the focused entry.
    auto* entry = static_cast<QWidget*>(watched);
    const QPoint centre = entry->rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, centre, entry->mapToGlobal(centre));
    QCoreApplication::sendEvent(entry, &menuEvent);
    return true;
  }
  int delta = 0;
  if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
    delta = 1;
  if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
    delta = -1;
  if (delta == 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i] == watched) {
      // The arrows step from the selected entry, whichever entry holds the focus.
      Step(itemIndex_ >= 0 ? itemIndex_ : static_cast<int>(i), delta);
      return true;
    }
  }
  return false;
}
