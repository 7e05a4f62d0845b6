#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class MainWindow;

// The channel-names dialog: eight edits for the eight channel names, "保存" and "退出". Modeless;
// it reaches the settings file and the channel list through the main window.
class ChannelNamesDialog : public QWidget {
  Q_OBJECT

 public:
  // Number of channel names the dialog edits.
  static constexpr int kNameCount = 8;

  // Builds the hidden dialog for mainWindow, which must outlive it. Never throws.
  explicit ChannelNamesDialog(MainWindow& mainWindow);

  // Shows the dialog (loading the stored names) or, when it is shown already, only brings it to
  // the front, keeping what was typed. Never throws.
  void ShowModeless();

  // Loads the stored channel names into the edits; a channel without one gets an empty edit.
  // Never throws.
  void LoadNames();
  // Puts the eight texts into the channel list, keeping its selection (an empty one shows the
  // channel's default label), then stores them as typed under keys "0".."7". Throws IniFileError
  // when the settings file refuses a write.
  void SaveNames();
  // Hides the dialog; nothing is stored.
  void ExitDialog();

  // The labels, edits and buttons; nameLabels[i] is "nameLabel<i+1>", nameEdits[i] is
  // "nameEdit<i+1>".
  std::array<QLabel*, kNameCount> nameLabels{};
  std::array<QLineEdit*, kNameCount> nameEdits{};
  QPushButton* saveButton = nullptr;
  QPushButton* exitButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MainWindow& mainWindow_;
};
