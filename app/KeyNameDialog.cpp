/*
 * Builds the rename box for one key and stores what is typed there. The prompt names the key by
 * number and hex code and shows the current channel's label. The edit starts with the key's
 * present name and is capped to storable names. OK runs accept, which hands the text to the
 * session and closes the box only when the session reports the name stored. Cancel, Esc and Ctrl+W
 * reject the box.
 */
#include "app/KeyNameDialog.h"

#include "app/CloseKeys.h"
#include "app/EnterClicksButtons.h"
#include "app/NameInput.h"
#include "app/WindowLook.h"
#include "core/ControllerSession.h"
#include "core/Guarded.h"
#include "link/HexText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KeyNameDialog::KeyNameDialog(ControllerSession& session, int n, Reports& reports, QWidget* parent)
    : QDialog(parent), session_(session), reports_(reports), key_(n) {
  setWindowTitle(QStringLiteral("重命名按键"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  ApplyWindowLook(*this);
  // A negative channel means none is selected, so ChannelLabels is indexed only when channel is 0
  // or more and the fallback label is shown otherwise.
  const int channel = session_.Channel();
  const QString where =
      channel >= 0 ? session_.ChannelLabels()[channel] : QStringLiteral("未选择通道");
  auto* prompt =
      new QLabel(QStringLiteral("按键%1（%2）在“%3”上的名称：")
                     .arg(n)
                     .arg(QString::fromStdString(ByteToHex(static_cast<std::uint8_t>(n))))
                     .arg(where),
                 this);
  prompt->setObjectName(QStringLiteral("keyNamePrompt"));
  edit_ = new QLineEdit(session_.KeyName(n), this);
  edit_->setObjectName(QStringLiteral("keyNameEdit"));
  // Wide enough for about 30 average characters in whatever font is in use.
  edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 30);
  LimitToStorableNames(*edit_, reports_);
  // With the old name selected, the first key typed replaces it outright.
  edit_->selectAll();
  prompt->setBuddy(edit_);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("keyNameOk"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("keyNameCancel"));
  // No default button: Enter in the edit saves nothing, as in the rename box.
  for (QPushButton* button : {ok, cancel}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  auto* enterClicks = new EnterClicksButtons(this);
  enterClicks->Add(*ok);
  enterClicks->Add(*cancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(edit_);
  layout->addLayout(buttons);
  // The box keeps its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  CloseOnEscapeAndCtrlW(*this, [this] { reject(); });
  connect(ok, &QPushButton::clicked, this, &KeyNameDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &KeyNameDialog::reject);
}

void KeyNameDialog::accept() {
  bool stored = false;
  // A thrown error is shown through reports and leaves stored false, so the box stays open with
  // the typed text; a refusal by RenameKey also returns false.
  RunGuarded(reports_, [&] { stored = session_.RenameKey(key_, edit_->text()); });
  if (stored)
    QDialog::accept();
}
