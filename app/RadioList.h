#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QMenu;
class QRadioButton;

// A captioned column of radio entries whose selection may be none (index -1). It emits Click only
// when the selection moves to another entry: by a click, by an arrow key (wrapping) or by the
// program; never for the selected entry, for -1 or for a refill.
class RadioList : public QGroupBox {
  Q_OBJECT

 public:
  // An empty group captioned title. Never throws.
  explicit RadioList(const QString& title, QWidget* parent = nullptr);

  // Returns the selected entry's index, -1 when none is selected.
  int ItemIndex() const noexcept { return itemIndex_; }
  // Selects entry index (emitting Click when it differs from the present one) or none for -1.
  // Throws std::out_of_range for any other index.
  void SetItemIndex(int index);

  // Returns the entries' texts in order.
  QStringList Items() const;
  // Replaces the entries by texts; leaves no selection and emits nothing.
  void SetItems(const QStringList& texts);
  // Gives the entries new texts, keeping the selection; emits nothing. Throws std::invalid_argument
  // when the count differs.
  void SetItemTexts(const QStringList& texts);

  // Returns entry index's button, for focus and geometry. Throws std::out_of_range.
  QRadioButton* Entry(int index) const;

  // Opens menu at the pointer on a right-click anywhere on the group, its entries included.
  void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

 signals:
  // The selection has moved to another entry (already shown as selected).
  void Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EntryClicked(int index);
  void Step(int from, int delta);
  void Select(int index, bool notify);
  void ArrangeEntries();

  std::vector<QRadioButton*> entries_;
  int itemIndex_ = -1;
  QMenu* popupMenu_ = nullptr;
};
