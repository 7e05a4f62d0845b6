#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// The channel-names dialog: eight edits for the eight channel names, "保存" and "退出". Modeless;
// it reaches the settings file and the channel list through the main window.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // Number of channel names the dialog edits.
  static constexpr int kNameCount = 8;

  // Builds the hidden dialog for form1, which must outlive it. Never throws.
  explicit TForm2(TForm1& form1);

  // Shows the dialog (loading the stored names) or, when it is shown already, only brings it to
  // the front, keeping what was typed. Never throws.
  void ShowModeless();

  // Loads the stored channel names into the edits; a channel without one gets an empty edit.
  // Never throws.
  void FormShow();
  // Puts the eight texts into the channel list as they stand, keeping its selection, then stores
  // them under keys "0".."7". Throws EIniFileException when the settings file refuses a write.
  void Button1Click();
  // Hides the dialog; nothing is stored.
  void Button2Click();

  // The labels, edits and buttons; Labels[i] is "Label<i+1>", Edits[i] is "Edit<i+1>".
  std::array<QLabel*, kNameCount> Labels{};
  std::array<QLineEdit*, kNameCount> Edits{};
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TForm1& form1_;
};
