#include "WindowLook.h"

#include "FramePlacer.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

// A dark handset with a red emitter and three rays: a remote sending infrared.
QIcon WindowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(52, 58, 70));
    painter.drawRoundedRect(QRectF(4, 12, 14, 18), 3, 3);
    painter.setBrush(QColor(230, 40, 30));
    painter.drawEllipse(QRectF(8, 13, 6, 6));
    painter.setBrush(QColor(200, 205, 215));
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column)
        painter.drawRect(QRectF(7 + 5 * column, 21 + 4 * row, 3, 2.5));
    QPen ray(QColor(230, 40, 30), 2.2, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(ray);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
      const double r = 6 + 5 * i;
      painter.drawArc(QRectF(11 - r, 16 - r, 2 * r, 2 * r), 15 * 16, 60 * 16);
    }
    icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace

void ApplyWindowLook(QWidget& window) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window.setPalette(palette);
  window.setAutoFillBackground(true);

  // A small sans face like the classic 8-point dialog font, with a CJK face for the Chinese texts.
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Microsoft YaHei")});
  font.setPixelSize(11);
  window.setFont(font);

  window.setWindowIcon(WindowIcon());
}

void PlaceInside(QWidget& window, const QPoint& insideTopLeft) {
  // The inside's place, not move(): move() counts the frame as Qt knows it, and Qt learns the
  // frame a little later than the window system tells it.
  window.setGeometry(QRect(insideTopLeft, window.size()));
}

void CentreOnScreen(QWidget& window, const QMargins& frame) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  // From the size and the margins, not frameGeometry(): while the window manager frames the window,
  // its geometry can be stale for a moment. A fixed size is known all along.
  const bool fixed = window.minimumSize() == window.maximumSize();
  const QSize size = fixed ? window.minimumSize() : window.size();
  if (size.isEmpty())
    return;
  QRect outer(QPoint(), size.grownBy(frame));
  outer.moveCenter(screen->availableGeometry().center());
  PlaceInside(window, outer.topLeft() + QPoint(frame.left(), frame.top()));
}

void CentreWhenShown(QWidget& window) {
  new FramePlacer(window, CentreOnScreen);
}
