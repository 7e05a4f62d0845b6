#pragma once

#include <QMargins>
#include <QObject>

#include <functional>

class QWidget;

// Places a top-level window by its frame: on its first showing, and once more when the window
// manager frames it later (on X11 the frame's size is known only then).
class FramePlacer : public QObject {
 public:
  // Watches window (and is owned by it); place gets the window and its frame margins. Never throws.
  FramePlacer(QWidget& window, std::function<void(QWidget&, const QMargins&)> place);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMargins FrameMargins() const;
  void Place();

  QWidget& window_;
  std::function<void(QWidget&, const QMargins&)> place_;
  bool shown_ = false;
  QMargins used_;
};
