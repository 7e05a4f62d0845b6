/*
 * Shows the session's send log in a table window that is built on first show and refreshed lazily.
 * SendLogModel reads frames straight from the shared SendLog on every query, so the view only
 * needs a model reset to catch up: NoteAppended queues one reset per event-loop turn, and
 * showEvent forces one. The save button writes the whole log through a QSaveFile. The 记录到文件 check
 * box hands a path to the session, and the session's LogFileChanged signal sets the box's state
 * and tooltip.
 */
#include "app/SendLogWindow.h"

#include "app/CloseKeys.h"
#include "app/EnterClicksButtons.h"
#include "app/ShowModeless.h"
#include "app/WindowLook.h"
#include "core/ControllerSession.h"
#include "core/Guarded.h"
#include "core/Reports.h"
#include "core/SendLog.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The log's frames as table rows, oldest first; Reset brings the view up to date.
class SendLogModel : public QAbstractTableModel {
 public:
  // Keeps only a reference, so the log must outlive the model, and every call below reads it live.
  SendLogModel(const SendLog& log, QObject* parent) : QAbstractTableModel(parent), log_(log) {}

  int rowCount(const QModelIndex& parent) const override {
    // Rows are the log's frames in their stored order; a child index has no rows, since the table
    // is flat.
    return parent.isValid() ? 0 : static_cast<int>(log_.Frames().size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 9; }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid())
      return {};
    const SentFrame& frame = log_.Frames()[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
      case 0:
        return FrameTimeText(frame);
      case 1:
        return frame.port;
      case 2:
        // A negative channel leaves the cell empty; any other channel is shown counting from 1, so
        // channel 0 reads 1.
        return frame.channel >= 0 ? QVariant(frame.channel + 1) : QVariant();
      case 3:
        return frame.channelName;
      case 4:
        return FrameKeyText(frame);
      case 5:
        return frame.keyName;
      case 6:
        return FrameHexText(frame);
      case 7:
        return OutcomeText(frame.outcome);
      default:
        // Column 8, the last, and any higher column show where the frame came from.
        return FrameOriginText(frame);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
      return QAbstractTableModel::headerData(section, orientation, role);
    static const char16_t* const kTitles[] = {u"时间",     u"端口", u"通道", u"通道名称", u"按键",
                                              u"按键名称", u"字节", u"结果", u"来源"};
    return QString::fromUtf16(kTitles[section]);
  }

  // A full reset rather than row inserts: the model keeps no copy of the frames, so a reset is
  // enough to make the view ask rowCount and data again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const SendLog& log_;
};

}  // namespace

SendLogWindow::SendLogWindow(ControllerSession& session, Reports& reports, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), log_(session.Log()), reports_(reports) {
  setWindowTitle(QStringLiteral("发送记录"));
  // This window does not keep the application running once the other windows are closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowLook(*this);
  resize(760, 420);

  // Connected before the controls exist; ShowLogFile returns early until BuildContents has made
  // the check box.
  connect(&session_, &ControllerSession::LogFileChanged, this, &SendLogWindow::ShowLogFile);
}

void SendLogWindow::setVisible(bool visible) {
  // The controls are built before the base class shows the window, so showEvent and CatchUp
  // already find the table.
  if (visible)
    BuildContents();
  QWidget::setVisible(visible);
}

void SendLogWindow::BuildContents() {
  if (table_ != nullptr)
    return;
  auto* model = new SendLogModel(log_, this);
  model_ = model;
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("sendLogTable"));
  table_->setModel(model);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setDefaultSectionSize(18);
  table_->horizontalHeader()->setStretchLastSection(true);
  saveButton_ = new QPushButton(QStringLiteral("保存为 CSV…"), this);
  saveButton_->setObjectName(QStringLiteral("saveLogButton"));
  saveButton_->setAutoDefault(false);
  (new EnterClicksButtons(this))->Add(*saveButton_);

  logToFile_ = new QCheckBox(QStringLiteral("记录到文件"), this);
  logToFile_->setObjectName(QStringLiteral("logToFileCheck"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(logToFile_);
  buttons->addStretch();
  buttons->addWidget(saveButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  layout->addLayout(buttons);

  connect(saveButton_, &QPushButton::clicked, this, Guarded(reports_, [this] { AskAndSave(); }));
  CloseOnEscapeAndCtrlW(*this, [this] { hide(); });
  connect(logToFile_, &QCheckBox::clicked, this, &SendLogWindow::LogToFileToggled);
  // Sets the box from the session's current log file, which may have been chosen before this
  // window was first shown.
  ShowLogFile();
}

void SendLogWindow::ShowModeless() {
  ::ShowModeless(*this);
}

void SendLogWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // NoteAppended ignores appends while the window is hidden, so each show forces an immediate
  // catch-up.
  catchUpPending_ = true;
  CatchUp();
}

void SendLogWindow::NoteAppended() {
  // A hidden window skips the work, and while a catch-up is queued further appends add nothing, so
  // 50 frames in one turn cost one reset.
  if (!isVisible() || catchUpPending_)
    return;
  catchUpPending_ = true;
  QTimer::singleShot(0, this, &SendLogWindow::CatchUp);
}

void SendLogWindow::CatchUp() {
  if (!catchUpPending_ || table_ == nullptr)
    return;
  catchUpPending_ = false;
  // model_ is only ever set in BuildContents, to a SendLogModel.
  static_cast<SendLogModel*>(model_)->Reset();
  // Long channel and key names stay readable; the header measures a bounded sample of rows.
  table_->resizeColumnsToContents();
  // Newest frames come last, so the view follows them.
  table_->scrollToBottom();
}

void SendLogWindow::AskAndSave() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("保存发送记录"), QStringLiteral("发送记录.csv"),
      QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"));
  if (!path.isEmpty())
    SaveCsv(path);
}

void SendLogWindow::LogToFileToggled(bool on) {
  QString path;
  if (on) {
    path = QFileDialog::getSaveFileName(
        this, QStringLiteral("记录到文件"), QStringLiteral("发送记录.csv"),
        QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"), nullptr,
        QFileDialog::DontConfirmOverwrite);  // frames are appended, nothing is overwritten
    // The click has already ticked the box, so on cancel the state is read back from the session,
    // which unticks it.
    if (path.isEmpty()) {
      ShowLogFile();
      return;
    }
  }
  // Unticking passes an empty path, which stops logging to a file.
  LogToFile(path);
}

bool SendLogWindow::LogToFile(const QString& path) {
  bool done = false;
  // If the call throws, done stays false.
  RunGuarded(reports_, [&] { done = session_.SetLogFile(path); });
  // Refreshed whether or not the change took, so the box shows the session's actual file.
  ShowLogFile();
  return done;
}

void SendLogWindow::ShowLogFile() {
  if (logToFile_ == nullptr)
    return;
  const QString path = session_.LogFilePath();
  logToFile_->setChecked(!path.isEmpty());
  logToFile_->setToolTip(path.isEmpty() ? QStringLiteral("把每一帧追加到一个 CSV 文件")
                                        : QStringLiteral("正在追加到 %1").arg(path));
}

bool SendLogWindow::SaveCsv(const QString& path) {
  // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save leaves
  // an existing file at path as it was.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(SendLogCsv(log_.Frames()));
    if (file.commit())
      return true;
  }
  reports_.ShowMessage(QStringLiteral("无法保存发送记录到 %1：%2").arg(path, file.errorString()));
  return false;
}
