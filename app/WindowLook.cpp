#include "app/WindowLook.h"

#include "app/DeferredIcon.h"
#include "app/FontFamilies.h"
#include "app/FramePlacer.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace {

// The packaged icon (packaging/icons), compiled in at every size it comes in; listed and decoded
// when the window system first asks for it, not before the window is up.
QIcon WindowIcon() {
  return DeferredIcon(QStringLiteral(":/icons"), QStringLiteral("orvix-*.png"));
}

}  // namespace

void ApplyWindowLook(QWidget& window) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  window.setPalette(palette);
  window.setAutoFillBackground(true);

  // A small sans face like the classic 8-point dialog font, with a CJK face for the Chinese texts.
  QFont font;
  font.setFamilies(InstalledFontFamilies(
      {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
       QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
       QStringLiteral("Microsoft YaHei")}));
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
