#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// Places a top-level window by its frame: on its first showing, and once more when the window
// manager's frame becomes known (on X11 only some time after the showing, and not always before
// the first activation), then puts it right if the window manager put it off by the frame's
// margins. It stops once the operator has moved the window.
class FramePlacer : public QObject {
 public:
  // Gets the window and its frame margins, and places the window.
  using Place = std::function<void(QWidget&, const QMargins&)>;
  // Returns the window's frame margins as known now; none while the frame is unknown.
  using FrameMargins = std::function<QMargins(const QWidget&)>;

  // Watches window (and is owned by it); frameMargins tells the frame, by default the window
  // system's. Never throws.
  FramePlacer(QWidget& window, Place place, FrameMargins frameMargins = WindowFrameMargins);

  // Places the window now, as on its first showing, for a window whose size settles only in its
  // own show handler; watching goes on until the frame is known. Never throws.
  void PlaceNow();

  // Returns the window system's frame margins of window; none before it has a native window.
  static QMargins WindowFrameMargins(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMargins KnownFrame() const;
  void PlaceOnceFramed();
  void CheckFramedPlace();
  void PlaceWindow();
  void Stop();

  QWidget& window_;
  Place place_;
  FrameMargins frameMargins_;
  bool shown_ = false;
  bool stopped_ = false;
  bool framed_ = false;  // placed with the frame known
  int corrections_ = 0;
  static constexpr int kMaxCorrections = 2;
  QMargins used_;
  QPoint placedAt_;
};
