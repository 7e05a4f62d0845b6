/*
 * Brings a window forward without modality, showing it or restoring it from minimised first.
 */
#include "app/ShowModeless.h"

#include <QWidget>

void ShowModeless(QWidget& window) {
  if (window.isVisible()) {
    if (window.isMinimized())
      window.showNormal();
  } else {
    window.show();
  }
  window.raise();
  window.activateWindow();
}
