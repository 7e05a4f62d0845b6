/*
 * Previews a names import and carries it out, and writes a names export. PreviewNamesImport reads
 * the file and asks the session which names it would change. When there is nothing to do or the
 * file is bad, it reports why. Otherwise it opens a dialog listing each change by channel, key,
 * old name and new name. The dialog's Import button hands all the changes to the session in one
 * call, and the dialog closes only when that call returns. ExportNamesFile writes the session's
 * export through QSaveFile and reports any failure.
 */
#include "app/NamesImportDialog.h"

#include "app/CloseKeys.h"
#include "app/EnterClicksButtons.h"
#include "app/WindowLook.h"
#include "core/ControllerSession.h"
#include "core/Guarded.h"
#include "core/Reports.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

NamesImportDialog::NamesImportDialog(ControllerSession& session, std::vector<NameChange> changes,
                                     const QString& file, Reports& reports, QWidget* parent)
    : QDialog(parent), session_(session), changes_(std::move(changes)), reports_(reports) {
  setWindowTitle(QStringLiteral("导入名称"));
  ApplyWindowLook(*this);
  resize(560, 380);
  auto* summary =
      new QLabel(QStringLiteral("%1 将修改 %2 个名称：").arg(file).arg(changes_.size()), this);
  summary->setObjectName(QStringLiteral("importSummary"));
  summary->setWordWrap(true);

  // One row per change, with the four columns in the header's order.
  auto* table = new QTableWidget(static_cast<int>(changes_.size()), 4, this);
  table->setObjectName(QStringLiteral("importChanges"));
  table->setHorizontalHeaderLabels({QStringLiteral("通道"), QStringLiteral("按键"),
                                    QStringLiteral("原名称"), QStringLiteral("新名称")});
  // The table is a read-only preview: its cells cannot be edited.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(18);
  for (int row = 0; row < static_cast<int>(changes_.size()); ++row) {
    const NameChange& change = changes_[static_cast<std::size_t>(row)];
    const QString cells[] = {
        QString::number(change.now.channel),
        change.now.key == 0 ? QStringLiteral("通道名称") : QString::number(change.now.key),
        change.before, change.now.name};
    for (int column = 0; column < 4; ++column)
      table->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  // Columns are sized to their contents; the last one, the new name, takes any spare width.
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);

  auto* import = new QPushButton(QStringLiteral("导入"), this);
  import->setObjectName(QStringLiteral("importButton"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cancelImportButton"));
  // Focus does not make either button the default.
  for (QPushButton* button : {import, cancel})
    button->setAutoDefault(false);
  auto* enterClicks = new EnterClicksButtons(this);
  enterClicks->Add(*import);
  enterClicks->Add(*cancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(import);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary);
  layout->addWidget(table);
  layout->addLayout(buttons);

  // Esc and Ctrl+W reject the dialog, as Cancel does.
  CloseOnEscapeAndCtrlW(*this, [this] { reject(); });
  connect(import, &QPushButton::clicked, this, &NamesImportDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &NamesImportDialog::reject);
}

void NamesImportDialog::accept() {
  bool stored = false;
  // stored is set only after ImportNames returns. A throw, which is shown through reports, keeps
  // the dialog open with the changes still listed.
  RunGuarded(reports_, [&] {
    session_.ImportNames(changes_);
    stored = true;
  });
  if (stored)
    QDialog::accept();
}

bool ExportNamesFile(const ControllerSession& session, const QString& path, Reports& reports) {
  // QSaveFile writes to a temporary file and replaces path only on commit, so a failed export
  // leaves an existing file unchanged.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    // The write's result is not checked here; a write error makes commit fail.
    file.write(session.ExportNames());
    if (file.commit())
      return true;
  }
  // Reached when open or commit fails; errorString tells why.
  reports.ShowMessage(QStringLiteral("无法导出名称到 %1：%2").arg(path, file.errorString()));
  return false;
}

NamesImportDialog* PreviewNamesImport(ControllerSession& session, const QString& path,
                                      Reports& reports, QWidget* parent) {
  QFile file(path);
  // An unreadable file is reported, and no dialog opens.
  if (!file.open(QIODevice::ReadOnly)) {
    reports.ShowMessage(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()));
    return nullptr;
  }
  std::vector<NameChange> changes;
  try {
    // Only NamesCsvError is caught here; any other exception passes to the caller.
    changes = session.NamesImportChanges(file.readAll());
  } catch (const NamesCsvError& error) {
    reports.ShowMessage(
        QStringLiteral("无法导入 %1：%2，未作修改。").arg(path, QString::fromUtf8(error.what())));
    return nullptr;
  }
  // When the file's names match the present names, no dialog opens.
  if (changes.empty()) {
    reports.ShowMessage(QStringLiteral("%1 中的名称与现有名称相同，没有要修改的。").arg(path));
    return nullptr;
  }
  auto* preview = new NamesImportDialog(session, std::move(changes), path, reports, parent);
  preview->setObjectName(QStringLiteral("namesImportDialog"));
  // The dialog deletes itself when closed, so the returned pointer is good only while it is open.
  preview->setAttribute(Qt::WA_DeleteOnClose);
  // open shows it window-modal and returns at once.
  preview->open();
  return preview;
}
