/*
 * Builds a modeless window of eight labelled line edits and two buttons, all at fixed pixel
 * positions, over a ControllerSession that owns the stored names. Each non-spontaneous show
 * reloads the edits from the session. The first button collects the eight texts in order and hands
 * them to the session, while the second button, Esc and Ctrl+W only hide the window. Button slots
 * and the load are wrapped with Guarded or RunGuarded over reports_. FramePlacer sizes and places
 * the window once its frame margins are known.
 */
#include "app/ChannelNamesDialog.h"

#include "app/CloseKeys.h"
#include "app/EnterClicksButtons.h"
#include "app/FramePlacer.h"
#include "app/NameInput.h"
#include "app/ShowModeless.h"
#include "app/WindowLook.h"
#include "core/ControllerSession.h"
#include "core/Guarded.h"
#include "settings/SettingsNames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Outer size and first place of the dialog, title bar and border included.
constexpr QSize kOuterSize(285, 274);
constexpr QPoint kFirstPlace(467, 160);

}  // namespace

ChannelNamesDialog::ChannelNamesDialog(ControllerSession& session, Reports& reports)
    : QWidget(nullptr, Qt::Window), session_(session), reports_(reports) {
  setWindowTitle(QStringLiteral("红外通道名称修改"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Closing the main window ends the program even while this dialog is shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowLook(*this);
  // The outer size, title bar and border included, is 285 x 274; the frame is known once shown.
  new FramePlacer(*this, [](QWidget& dialog, const QMargins& frame) {
    // With frame margins of 1, 30, 1 and 1, the inside becomes 283 x 243, so the outer size stays
    // 285 x 274.
    dialog.resize(kOuterSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    // The inside goes to (468, 190) for those margins, which puts the frame's top-left corner at
    // (467, 160).
    PlaceInside(dialog, kFirstPlace + QPoint(frame.left(), frame.top()));
  });

  // Rows are 24 px apart: the last row (i = 7) has its label at y 176 and its edit at y 172, which
  // leaves the buttons at y 200 clear below.
  for (int i = 0; i < kNameCount; ++i) {
    auto* label = new QLabel(DefaultChannelLabel(i + 1) + QStringLiteral("："), this);
    label->setObjectName(QStringLiteral("nameLabel%1").arg(i + 1));
    label->setGeometry(16, 8 + 24 * i, 89, 13);

    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("nameEdit%1").arg(i + 1));
    edit->setGeometry(120, 4 + 24 * i, 137, 21);
    LimitToStorableNames(*edit, reports_);
    nameEdits_[static_cast<std::size_t>(i)] = edit;
  }
  auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
  saveButton->setObjectName(QStringLiteral("saveButton"));
  saveButton->setGeometry(40, 200, 75, 25);
  // Enter clicks a button only through EnterClicksButtons below, and only while that button has
  // the focus.
  saveButton->setAutoDefault(false);
  auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
  exitButton->setObjectName(QStringLiteral("exitButton"));
  exitButton->setGeometry(128, 200, 75, 25);
  exitButton->setAutoDefault(false);

  auto* enterClicks = new EnterClicksButtons(this);
  enterClicks->Add(*saveButton);
  enterClicks->Add(*exitButton);

  // The Tab chain runs through the edits from top to bottom, then to the first button and then to
  // the second.
  for (std::size_t i = 1; i < nameEdits_.size(); ++i)
    setTabOrder(nameEdits_[i - 1], nameEdits_[i]);
  setTabOrder(nameEdits_.back(), saveButton);
  setTabOrder(saveButton, exitButton);

  connect(saveButton, &QPushButton::clicked, this, Guarded(reports_, [this] { SaveNames(); }));
  connect(exitButton, &QPushButton::clicked, this, Guarded(reports_, [this] { ExitDialog(); }));
  // Esc and Ctrl+W take the same path as the exit button, so they store nothing.
  CloseOnEscapeAndCtrlW(*this, [this] { ExitDialog(); });
}

void ChannelNamesDialog::ShowModeless() {
  ::ShowModeless(*this);
}

void ChannelNamesDialog::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is spontaneous and keeps what was typed.
  if (event->spontaneous())
    return;
  // Overwrites whatever is in the edits, so every non-spontaneous show starts from the stored
  // names.
  RunGuarded(reports_, [this] { LoadNames(); });
}

void ChannelNamesDialog::LoadNames() {
  // The loop below indexes names up to kNameCount - 1, so the session's list must hold at least
  // eight entries.
  const QStringList names = session_.StoredChannelNames();
  for (int k = 0; k < kNameCount; ++k)
    nameEdits_[static_cast<std::size_t>(k)]->setText(names[k]);
}

void ChannelNamesDialog::SaveNames() {
  QStringList names;
  for (const QLineEdit* edit : nameEdits_)
    names << edit->text();
  // Index k of names is the text of nameEdit<k+1>, in edit order.
  session_.SaveChannelNames(names);
}

void ChannelNamesDialog::ExitDialog() {
  // The typed texts stay in the hidden edits until the next non-spontaneous show replaces them.
  hide();
}
