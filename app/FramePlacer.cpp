#include "app/FramePlacer.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FramePlacer::FramePlacer(QWidget& window, Place place, FrameMargins frameMargins)
    : QObject(&window),
      window_(window),
      place_(std::move(place)),
      frameMargins_(std::move(frameMargins)) {
  window_.installEventFilter(this);
}

QMargins FramePlacer::WindowFrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

bool FramePlacer::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_)
    return false;
  if (!shown_) {
    if (event->type() == QEvent::Show && !event->spontaneous())
      PlaceNow();
    return false;
  }
  if (framed_) {
    if (event->type() == QEvent::Move)
      CheckFramedPlace();
    return false;
  }
  // The frame arrives with no event of its own, so every event of the window is a chance to see
  // it; the window's own activation may come first. Never moved while it paints.
  if (event->type() == QEvent::Paint) {
    if (KnownFrame() != used_)
      QTimer::singleShot(0, this, [this] { PlaceOnceFramed(); });
    return false;
  }
  PlaceOnceFramed();
  return false;
}

void FramePlacer::PlaceOnceFramed() {
  const QMargins frame = KnownFrame();
  if (!shown_ || framed_ || stopped_ || frame == used_)
    return;
  // Whatever moved the window before its frame was known was the window manager placing it by
  // its own rule (the operator cannot drag a window before it is framed): place it all the same.
  PlaceWindow();
}

// While the window is being framed the window system can report nonsense for a moment (negative
// margins as large as the window): no frame is known then.
QMargins FramePlacer::KnownFrame() const {
  const QMargins frame = frameMargins_(window_);
  if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
    return {};
  return frame;
}

void FramePlacer::PlaceNow() {
  shown_ = true;
  PlaceWindow();
}

void FramePlacer::PlaceWindow() {
  used_ = KnownFrame();
  place_(window_, used_);
  placedAt_ = window_.geometry().topLeft();
  framed_ = !used_.isNull();
}

// A window manager may take the place asked for the window's inside as the frame's, or the other
// way round: the inside then sits off by the margins. Put right, twice at most; any other place is
// the operator's doing.
void FramePlacer::CheckFramedPlace() {
  const QPoint now = window_.geometry().topLeft();
  if (now == placedAt_)
    return;
  const QPoint shift(used_.left(), used_.top());
  if ((now == placedAt_ - shift || now == placedAt_ + shift) && corrections_ < kMaxCorrections) {
    ++corrections_;
    place_(window_, used_);
    placedAt_ = window_.geometry().topLeft();
    return;
  }
  Stop();
}

void FramePlacer::Stop() {
  stopped_ = true;
  window_.removeEventFilter(this);
}
