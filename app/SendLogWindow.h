#pragma once

#include <QWidget>

class QAbstractTableModel;
class QPushButton;
class QTableView;
class Reports;
class SendLog;

// The modeless window "发送记录": every frame of the log, newest last, and a button that saves the
// log as CSV through a file dialog.
class SendLogWindow : public QWidget {
  Q_OBJECT

 public:
  // A hidden window over log; log and reports must outlive it. Never throws.
  SendLogWindow(const SendLog& log, Reports& reports, QWidget* parent = nullptr);

  // Shows the window up to date, or only raises it when shown. Never throws.
  void ShowModeless();
  // Notes that the log has grown; a shown window catches up once the program is idle. Never
  // throws.
  void NoteAppended();

  // Writes the log as CSV to path; on failure shows why in the plain box and returns false.
  // Never throws.
  bool SaveCsv(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CatchUp();
  void AskAndSave();

  QTableView* table_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  const SendLog& log_;
  Reports& reports_;
  QAbstractTableModel* model_ = nullptr;
  bool catchUpPending_ = false;
};
