#pragma once

#include "core/SentFrame.h"

#include <QStatusBar>

class QLabel;

// The bar under the main window: the port (name, device, line settings, open or closed, or why it
// did not open) and the last frame sent (time, channel, key, bytes, or why it was lost). Problems
// show in a warning colour.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  // An empty bar. Never throws.
  explicit StatusBar(QWidget* parent = nullptr);

  // Shows the port's name, its device when that tells more than the name, "9600 8N1" and whether
  // it is open. Never throws.
  void ShowPort(const QString& name, const QString& device, bool open);
  // Shows why the port did not open, as a warning, until the port's state is shown again. Never
  // throws.
  void ShowPortProblem(const QString& text);
  // Shows frame as the last one sent (a warning when it was not); the text is made when the bar
  // is next drawn, so sending pays only for a copy. Never throws.
  void ShowFrame(const SentFrame& frame);

  // Returns the port section's text. Never throws.
  QString PortText() const;
  // Returns the frame section's text, brought up to date first. Never throws.
  QString FrameText();
  // Returns whether the port section shows a warning.
  bool PortWarned() const noexcept { return portWarned_; }
  // Returns whether the frame section shows a warning (the last frame was not sent whole).
  bool FrameWarned() const noexcept;

 private:
  void UpdateFrameLabel();
  static void SetWarned(QLabel& label, bool warned);

  QLabel* portLabel_ = nullptr;
  QLabel* frameLabel_ = nullptr;
  bool portWarned_ = false;
  SentFrame frame_;
  bool hasFrame_ = false;
  bool frameLabelStale_ = false;
};
