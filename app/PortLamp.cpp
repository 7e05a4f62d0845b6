#include "app/PortLamp.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int kPictureSize = 15;

// A round red lamp with a highlight; transparent around the disc.
QPixmap LampPicture(bool lit) {
  QPixmap picture(kPictureSize, kPictureSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor body = lit ? QColor(255, 40, 30) : QColor(110, 20, 16);
  QRadialGradient glow(QPointF(5.5, 5.0), 9.0);
  glow.setColorAt(0.0, lit ? QColor(255, 220, 210) : QColor(170, 90, 85));
  glow.setColorAt(0.45, body);
  glow.setColorAt(1.0, body.darker(lit ? 160 : 140));
  painter.setPen(QPen(QColor(60, 10, 8), 1.0));
  painter.setBrush(glow);
  painter.drawEllipse(QRectF(1.0, 1.0, kPictureSize - 2.0, kPictureSize - 2.0));
  return picture;
}

}  // namespace

PortLamp::PortLamp(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void PortLamp::SetLit(bool lit) {
  lit_ = lit;
  repaint();
}

void PortLamp::paintEvent(QPaintEvent*) {
  // Each picture drawn when first shown: a port that stays open never needs the dark one.
  QPixmap& picture = lit_ ? litPicture_ : darkPicture_;
  if (picture.isNull())
    picture = LampPicture(lit_);
  QPainter painter(this);
  painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}
