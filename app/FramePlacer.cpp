#include "FramePlacer.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

FramePlacer::FramePlacer(QWidget& window, std::function<void(QWidget&, const QMargins&)> place)
    : QObject(&window), window_(window), place_(std::move(place)) {
  window_.installEventFilter(this);
}

bool FramePlacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_)
    return false;
  if (!shown_) {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      shown_ = true;
      Place();
    }
    return false;
  }
  // The window manager's frame arrives with no event of its own; by the first activation it is
  // there.
  if (FrameMargins() != used_) {
    Place();
    window_.removeEventFilter(this);
  } else if (event->type() == QEvent::WindowActivate) {
    window_.removeEventFilter(this);
  }
  return false;
}

QMargins FramePlacer::FrameMargins() const {
  const QWindow* handle = window_.windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

void FramePlacer::Place() {
  used_ = FrameMargins();
  place_(window_, used_);
}
