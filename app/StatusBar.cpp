/*
 * Shows the port and the last sent frame in two labels; the frame label takes the spare width and
 * is cut rather than widening the window. ShowFrame only stores a copy and queues one
 * UpdateFrameLabel per event-loop turn, and FrameText forces any pending update. A label in the
 * warning state gets its parent's palette with the warning colour for its text.
 */
#include "app/StatusBar.h"

#include <QLabel>
#include <QTimer>

namespace {

constexpr int kNameWidth = 110;  // pixels a channel or key name may take in the bar

const QColor kWarningColour(176, 0, 0);

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(false);
  portLabel_ = new QLabel(this);
  portLabel_->setObjectName(QStringLiteral("portStatus"));
  frameLabel_ = new QLabel(this);
  frameLabel_->setObjectName(QStringLiteral("frameStatus"));
  // A long text is cut at the bar's end instead of widening the window.
  frameLabel_->setMinimumWidth(1);
  frameLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  addWidget(portLabel_);
  addWidget(frameLabel_, 1);
}

void StatusBar::ShowPort(const QString& name, const QString& device, bool open) {
  // The device is shown only when it differs from "/dev/" plus the name: "ttyS0" on "/dev/ttyS0"
  // reads "ttyS0 9600 8N1 已打开".
  const bool showDevice = !device.isEmpty() && device != QStringLiteral("/dev/") + name;
  const QString text =
      name + (showDevice ? QStringLiteral("（%1）").arg(device) : QStringLiteral(" ")) +
      QStringLiteral("9600 8N1 ") + (open ? QStringLiteral("已打开") : QStringLiteral("已关闭"));
  portLabel_->setText(text);
  // Showing any port state clears an earlier problem warning.
  portWarned_ = false;
  SetWarned(*portLabel_, false);
}

void StatusBar::ShowPortProblem(const QString& text) {
  portLabel_->setText(text);
  portWarned_ = true;
  SetWarned(*portLabel_, true);
}

void StatusBar::ShowFrame(const SentFrame& frame) {
  frame_ = frame;
  hasFrame_ = true;
  // One refresh per turn of the event loop, however many frames went out meanwhile.
  if (!frameLabelStale_) {
    frameLabelStale_ = true;
    QTimer::singleShot(0, this, &StatusBar::UpdateFrameLabel);
  }
}

QString StatusBar::PortText() const {
  return portLabel_->text();
}

QString StatusBar::FrameText() {
  UpdateFrameLabel();
  return frameLabel_->text();
}

bool StatusBar::FrameWarned() const noexcept {
  // With no frame yet there is no warning; after that, any outcome other than kSent warns.
  return hasFrame_ && frame_.outcome != SentFrame::Outcome::kSent;
}

void StatusBar::UpdateFrameLabel() {
  // FrameText calls this directly, so a label that is already current is left alone.
  if (!frameLabelStale_)
    return;
  frameLabelStale_ = false;
  const QFontMetrics metrics(frameLabel_->font());
  const auto name = [&](const QString& text) {
    return metrics.elidedText(text, Qt::ElideRight, kNameWidth);
  };
  QString text = FrameTimeText(frame_) + QStringLiteral("  通道%1 ").arg(frame_.channel + 1) +
                 name(frame_.channelName) + QStringLiteral("  ") + FrameKeyText(frame_);
  // The key name is added only for a positive key number.
  if (frame_.key > 0)
    text += u' ' + name(frame_.keyName);
  text += QStringLiteral("  ") + FrameHexText(frame_);
  if (frame_.origin == FrameOrigin::kClient)
    text += QStringLiteral("  来自 ") + FrameOriginText(frame_);
  // A failed frame leads with its outcome, so the reason is read first.
  if (FrameWarned())
    text = OutcomeText(frame_.outcome) + QStringLiteral("  ") + text;
  frameLabel_->setText(text);
  SetWarned(*frameLabel_, FrameWarned());
}

void StatusBar::SetWarned(QLabel& label, bool warned) {
  // Because it starts from the parent's palette, clearing a warning restores the bar's normal text
  // colour.
  QPalette palette = label.parentWidget()->palette();
  if (warned)
    palette.setColor(QPalette::WindowText, kWarningColour);
  label.setPalette(palette);
}
