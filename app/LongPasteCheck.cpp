/*
 * Filters one line edit's events so that a paste is checked against the GBK byte cap before it
 * happens. The check covers a paste by the paste shortcut, by the middle button and by the context
 * menu's paste item. RefusedAndReported works out the bytes the text would reach. Over the cap, it
 * shows the message and the paste is swallowed; otherwise the edit pastes as usual. The context
 * menu is built here so that its paste item goes through the same check.
 */
#include "app/LongPasteCheck.h"

#include "core/Reports.h"
#include "settings/GbkText.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

LongPasteCheck::LongPasteCheck(QLineEdit& edit, qsizetype maxBytes, Reports& reports)
    : QObject(&edit), edit_(edit), maxBytes_(maxBytes), reports_(reports) {
  // The filter is a child of the edit, so it goes away with it.
  edit_.installEventFilter(this);
}

QString LongPasteCheck::Message(qsizetype maxBytes) {
  return QStringLiteral("名称过长：最多 %1 字节（GBK），未粘贴。").arg(maxBytes);
}

bool LongPasteCheck::eventFilter(QObject* watched, QEvent* event) {
  // A read-only edit takes no paste, so nothing is checked.
  if (watched != &edit_ || edit_.isReadOnly())
    return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  switch (event->type()) {
    case QEvent::KeyPress:
      // Returning true consumes the key press, so the edit never pastes.
      if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
        return RefusedAndReported(clipboard->text(), true);
      return false;
    case QEvent::MouseButtonRelease:
      // X11's middle-button paste inserts the selection at the cursor, replacing nothing.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
          clipboard->supportsSelection()) {
        return RefusedAndReported(clipboard->text(QClipboard::Selection), false);
      }
      return false;
    case QEvent::ContextMenu:
      // Always handled here, so the edit's own menu, whose paste is unchecked, never opens.
      ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default:
      return false;
  }
}

bool LongPasteCheck::RefusedAndReported(const QString& pasted, bool replacesSelection) {
  // Example: the edit holds 10 bytes with 4 selected and the cap is 20. A keyboard paste keeps 6,
  // so 14 pasted bytes fit and 15 are refused. A middle-button paste keeps all 10 and allows only
  // 10 more.
  const qsizetype kept = GbkLength(edit_.text()) -
                         (replacesSelection ? GbkLength(edit_.selectedText()) : qsizetype(0));
  // An empty paste always passes, since it adds nothing.
  if (pasted.isEmpty() || kept + GbkLength(pasted) <= maxBytes_)
    return false;
  reports_.ShowMessage(Message(maxBytes_));
  return true;
}

void LongPasteCheck::ShowMenu(const QPoint& globalPos) {
  // The edit's own menu, with its paste checked first.
  QMenu* menu = edit_.createStandardContextMenu();
  // Each popup builds a new menu, which frees itself once closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu's paste item carries the edit's own text for it, in the language in use.
  const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* paste : menu->actions()) {
    // Item texts may carry a shortcut after a tab, so only the part before the tab is compared.
    if (paste->text().section(u'\t', 0, 0) != pasteText)
      continue;
    // Removes the edit's own paste connection, so only the checked paste below runs.
    QObject::disconnect(paste, &QAction::triggered, &edit_, nullptr);
    QObject::connect(paste, &QAction::triggered, &edit_, [this] {
      if (!RefusedAndReported(QGuiApplication::clipboard()->text(), true))
        edit_.paste();
    });
  }
  // popup returns at once; the check runs later, when the item is triggered.
  menu->popup(globalPos);
}
