// Loaded into a Qt Widgets program (LD_PRELOAD) to end it as soon as its first window has been
// painted and its frame written: the process's own end then marks the first frame, for a timer
// outside it. Ends with _exit, so that no tear-down is counted: with status 0, or 3 when the
// window's class is not among those FIRST_FRAME_EXPECT names (comma-separated), when set.
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QString>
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
        const QString expected = qEnvironmentVariable("FIRST_FRAME_EXPECT");
        const bool expectedClass =
            expected.isEmpty() ||
            expected.split(',').contains(QString::fromLatin1(widget->metaObject()->className()));
        // Queued: runs once this paint and the flush of its frame are done.
        QMetaObject::invokeMethod(
            qApp,
            [expectedClass] {
              std::fflush(nullptr);
              ::_exit(expectedClass ? 0 : 3);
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
