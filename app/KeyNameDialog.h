#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class ControllerSession;
class Reports;

// The small box that names key n on the current channel without sending anything: an edit with
// the key's name, OK and Cancel. Enter in the edit saves nothing; Esc and Ctrl+W cancel.
class KeyNameDialog : public QDialog {
  Q_OBJECT

 public:
  // A box for key n (1..100) over session; session and reports must outlive it. Never throws.
  KeyNameDialog(ControllerSession& session, int n, Reports& reports, QWidget* parent = nullptr);

  // Stores the typed name through the session and closes; a name the session refuses (it tells
  // why) or a refused write (the error box) keeps the box open. Never throws.
  void accept() override;

 private:
  ControllerSession& session_;
  Reports& reports_;
  int key_;
  QLineEdit* edit_ = nullptr;
};
