#pragma once

#include <QObject>

#include <vector>

class QWidget;

// Moves the focus over a grid of controls with the arrows: Up and Down one row, Left and Right one
// control, stopping at the grid's edges. Tab is left to the focus chain.
class GridArrowKeys : public QObject {
 public:
  // Watches cells, given row by row, columns to a row; they must outlive this object or be
  // destroyed with it. Never throws.
  GridArrowKeys(std::vector<QWidget*> cells, int columns, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QWidget*> cells_;
  int columns_;
};
