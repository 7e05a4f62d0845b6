#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class ControllerSession;
class Reports;

// The channel-names dialog: eight edits for the eight channel names, "保存" and "退出". Modeless;
// it loads and saves the names through the controller session.
class ChannelNamesDialog : public QWidget {
  Q_OBJECT

 public:
  // Number of channel names the dialog edits.
  static constexpr int kNameCount = 8;

  // Builds the hidden dialog over session; session and reports must outlive it. Never throws.
  ChannelNamesDialog(ControllerSession& session, Reports& reports);

  // Shows the dialog (loading the stored names) or, when it is shown already, only brings it to
  // the front, keeping what was typed. Never throws.
  void ShowModeless();

  // Loads the stored channel names into the edits; a channel without one gets an empty edit.
  // Never throws.
  void LoadNames();
  // Hands the eight texts to the session, which shows them at once and stores them. Throws
  // IniFileError when the settings file refuses a write.
  void SaveNames();
  // Hides the dialog; nothing is stored.
  void ExitDialog();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ControllerSession& session_;
  Reports& reports_;
  // The edits; nameEdits_[i] is "nameEdit<i+1>".
  std::array<QLineEdit*, kNameCount> nameEdits_{};
};
