/*
 * An event filter installed on every cell turns plain arrow presses into focus moves inside a grid
 * stored row by row, and consumes those presses even at an edge.
 */
#include "app/GridArrowKeys.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

GridArrowKeys::GridArrowKeys(std::vector<QWidget*> cells, int columns, QObject* parent)
    : QObject(parent), cells_(std::move(cells)), columns_(columns) {
  for (QWidget* cell : cells_)
    cell->installEventFilter(this);
}

bool GridArrowKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Arrows with Shift, Ctrl or Alt pass through to the cell, while the keypad flag alone is
  // ignored.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const auto found = std::find(cells_.begin(), cells_.end(), watched);
  if (found == cells_.end())
    return false;
  const int count = static_cast<int>(cells_.size());
  const int index = static_cast<int>(found - cells_.begin());
  const int column = index % columns_;
  int next = index;
  switch (key->key()) {
    case Qt::Key_Left:
      next = column > 0 ? index - 1 : index;
      break;
    case Qt::Key_Right:
      // A short last row stops Right: with five cells in three columns, index 4 stays because
      // index 5 does not exist.
      next = column < columns_ - 1 && index + 1 < count ? index + 1 : index;
      break;
    case Qt::Key_Up:
      next = index >= columns_ ? index - columns_ : index;
      break;
    case Qt::Key_Down:
      // In that grid, Down from index 2 would reach 5, which is past the end, so the focus stays.
      next = index + columns_ < count ? index + columns_ : index;
      break;
    default:
      return false;
  }
  // Moved as Tab moves it, so the focus mark stays on.
  if (next != index)
    cells_[static_cast<std::size_t>(next)]->setFocus(Qt::TabFocusReason);
  // Consumed even when the focus did not move, so the cell never handles the arrow itself.
  return true;
}
