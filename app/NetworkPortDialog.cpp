/*
 * Builds the dialog for typing a network port name and checks the name on OK. The constructor lays
 * out the prompt, the entry, a hidden red problem label and the OK and Cancel buttons. accept
 * either shows CheckTypedPortName's refusal and keeps the dialog open, or keeps the checked name
 * in name_ and closes; editing the text hides the refusal again.
 */
#include "app/NetworkPortDialog.h"

#include "app/TypedPortName.h"
#include "app/WindowLook.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NetworkPortDialog::NetworkPortDialog(const QString& initial, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("网络端口"));
  // CustomizeWindowHint turns off the default decorations, so only the title and the close button
  // are shown.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  ApplyWindowLook(*this);
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QStringLiteral("串口服务器（如 ser2net）上的端口：\n"
                                           "原始 TCP：tcp://主机:端口\n"
                                           "Telnet（RFC 2217）：rfc2217://主机:端口"),
                            this);
  layout->addWidget(prompt);
  entry = new QLineEdit(initial, this);
  entry->setObjectName(QStringLiteral("entry"));
  entry->setPlaceholderText(QStringLiteral("tcp://192.168.1.20:4001"));
  // Room for an IPv6 address with its port.
  entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(
      QStringLiteral("rfc2217://[fe80::1234:5678:9abc:def0]:65535")));
  entry->selectAll();  // typing replaces the name offered
  prompt->setBuddy(entry);
  layout->addWidget(entry);
  problem = new QLabel(this);
  problem->setObjectName(QStringLiteral("problem"));
  problem->setWordWrap(true);
  problem->setStyleSheet(QStringLiteral("color: #b00000"));
  problem->hide();
  layout->addWidget(problem);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  okButton = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  // The dialog stays at its layout's size hint, so it grows when the problem label is shown and
  // the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(buttons, &QDialogButtonBox::accepted, this, &NetworkPortDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &NetworkPortDialog::reject);
  connect(entry, &QLineEdit::textEdited, problem, &QLabel::hide);
}

void NetworkPortDialog::accept() {
  const auto checked = CheckTypedPortName(entry->text());
  // The check yields either a QString saying why the name is refused or the accepted std::string;
  // returning here skips QDialog::accept.
  if (const auto* why = std::get_if<QString>(&checked)) {
    problem->setText(*why);
    problem->show();
    entry->setFocus();
    entry->selectAll();
    return;
  }
  name_ = std::get<std::string>(checked);
  QDialog::accept();
}
