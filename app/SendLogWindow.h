#pragma once

#include <QWidget>

class ControllerSession;
class QAbstractTableModel;
class QCheckBox;
class QPushButton;
class QTableView;
class Reports;
class SendLog;

// The modeless window "发送记录": every frame of the log, newest last, a button that saves the
// log as CSV through a file dialog, and "记录到文件", which appends every frame to a CSV file.
class SendLogWindow : public QWidget {
  Q_OBJECT

 public:
  // A hidden window over session's log; its controls are built when it is first shown. session and
  // reports must outlive it. Never throws.
  SendLogWindow(ControllerSession& session, Reports& reports, QWidget* parent = nullptr);

  // Builds the controls before the window is first shown.
  void setVisible(bool visible) override;
  // Shows the window up to date, or only raises it when shown. Never throws.
  void ShowModeless();
  // Notes that the log has grown; a shown window catches up once the program is idle. Never
  // throws.
  void NoteAppended();

  // Writes the log as CSV to path; on failure shows why in the plain box and returns false.
  // Never throws.
  bool SaveCsv(const QString& path);
  // Appends every frame from now on to the CSV file at path (empty: to no file) through the
  // session; on failure shows why and returns false. Never throws.
  bool LogToFile(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContents();
  void CatchUp();
  void AskAndSave();
  void LogToFileToggled(bool on);
  void ShowLogFile();

  QTableView* table_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QCheckBox* logToFile_ = nullptr;
  ControllerSession& session_;
  const SendLog& log_;
  Reports& reports_;
  QAbstractTableModel* model_ = nullptr;
  bool catchUpPending_ = false;
};
