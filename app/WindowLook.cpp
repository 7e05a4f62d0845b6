#include "WindowLook.h"

#include "FramePlacer.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace {

// The packaged icon (packaging/icons), compiled in at every size it comes in.
QIcon WindowIcon() {
  QIcon icon;
  const QDir icons(QStringLiteral(":/icons"));
  for (const QString& name : icons.entryList({QStringLiteral("orvix-*.png")}, QDir::Files))
    icon.addFile(icons.filePath(name));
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

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void CentreWhenShown(QWidget& window) {
  new FramePlacer(window, [](QWidget& shown, const QMargins&) { CentreOnScreen(shown); });
}
