#include "app/CloseKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

void CloseOnEscapeAndCtrlW(QWidget& window, std::function<void()> close) {
  auto* action = new QAction(&window);
  action->setObjectName(QStringLiteral("closeAction"));
  // Ctrl+W spelt out: the platform's Close sequence is Ctrl+F4 on some desktops.
  action->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
  action->setShortcutContext(Qt::WindowShortcut);
  window.addAction(action);
  QObject::connect(action, &QAction::triggered, &window, std::move(close));
}
