// Loaded into a Qt Widgets program (LD_PRELOAD) to end it as soon as its first window has been
// painted and its frame written: the process's own end then marks the first frame, for a timer
// outside it. Ends with _exit, so that no tear-down is counted.
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <unistd.h>
#include <cstdio>

namespace {

class FirstFrameWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isWindow()) {
        seen_ = true;
        // Queued: runs once this paint and the flush of its frame are done.
        QMetaObject::invokeMethod(
            qApp,
            [] {
              std::fflush(nullptr);
              ::_exit(0);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void WatchFirstFrame() {
  qApp->installEventFilter(new FirstFrameWatcher(qApp));
}

// Runs when the application object is made.
[[maybe_unused]] const bool kAdded = [] {
  qAddPreRoutine(WatchFirstFrame);
  return true;
}();

}  // namespace
