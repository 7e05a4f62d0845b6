#pragma once

#include "StartupInputs.h"

#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class Reports;
class TComComboBox;
class TComLed;
class TComPort;
class TForm2;
class TIniFile;
class TRadioGroup;

// The main window: the serial-port box, the channel list, the rename box and the key pad. Building
// it runs the start-up sequence; every handler's error reaches the standard error box.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Number of keys on the pad, and of channels in the list.
  static constexpr int kKeyCount = 100;
  static constexpr int kChannelCount = 8;

  // Builds the window and runs FormCreate; reports must outlive the window. Never throws: start-up
  // errors are shown through reports.
  TForm1(const StartupInputs& inputs, Reports& reports, QWidget* parent = nullptr);
  ~TForm1() override;

  // Lets the popup item show the channel-names dialog. Never throws.
  void SetChannelNamesDialog(TForm2* dialog) noexcept { Form2 = dialog; }

  // Returns the reports every handler's error goes to.
  Reports& ReportsTo() const noexcept { return reports_; }

  // Opens the port when the toggle reads "打开串口" (any failure: the port-busy message), closes it
  // otherwise. Throws EComPort when closing fails.
  void Button1Click();
  // Sends the selected channel's channel-select frame and loads its key names; nothing while no
  // channel is selected. Throws EComPort when the frame cannot be sent.
  void RadioGroup1Click();
  // Shows the channel-names dialog without making it modal, or only raises it when it is shown.
  void N1Click();
  // Stores the rename box's text as the last pressed key's name on the current channel and shows
  // it. Throws EIniFileException when the settings file refuses the write.
  void Button2Click();
  // Sends key's frame, then makes it the key the rename box acts on. Throws EComPort when the frame
  // cannot be sent.
  void IRButtonClick(QPushButton* key);
  // Relabels every key with the current channel's key names. Never throws.
  void LoadButtonCaptions();

  // The port chooser's handler: sets the port name to the chosen entry. Throws EComPort when the
  // reopening fails; the toggle then reads "打开串口".
  void ComComboBox1Change();

  // Controls, in the order of the window's declaration. Owned by the window.
  std::unique_ptr<TComPort> ComPort1;
  TRadioGroup* RadioGroup1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  TComComboBox* ComComboBox1 = nullptr;
  QLabel* Label1 = nullptr;
  TComLed* ComLed1 = nullptr;
  QPushButton* Button1 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;
  QPushButton* Button2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  // The settings file, from the first start-up step on.
  std::unique_ptr<TIniFile> IniFile;

  // The directory "Save" beside the executable; the settings file's path begins with it.
  std::filesystem::path SaveDir;
  // The number of the last key whose frame was sent, in decimal; empty until then.
  QString CurrentKey;
  // The keys by key number, 1..100 (index 0 unused).
  std::array<QPushButton*, kKeyCount + 1> IRButtons{};

 private:
  void BuildLayout(const StartupInputs& inputs);
  void FormCreate(const StartupInputs& inputs);
  void OpenSettings(const StartupInputs& inputs);
  void FillChannelList();
  void BuildKeyPad();
  void ApplyTabOrder();

  Reports& reports_;
  TForm2* Form2 = nullptr;
};
