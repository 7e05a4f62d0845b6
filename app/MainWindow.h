#pragma once

#include "SendLog.h"
#include "StartupInputs.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

class EnterClicksButtons;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class Reports;
class PortChooser;
class PortLamp;
class SerialPort;
class ChannelNamesDialog;
class IniFile;
class KeyButton;
class RadioList;
class SendLogWindow;
class StatusBar;
class UsedNetworkPorts;

// The main window: the serial-port box, the channel list, the rename box and the key pad. Building
// it runs the start-up sequence; every handler's error reaches the standard error box.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // Number of keys on the pad, and of channels in the list.
  static constexpr int kKeyCount = 100;
  static constexpr int kChannelCount = 8;

  // Builds the window and runs Start; reports must outlive the window. Never throws: start-up
  // errors are shown through reports.
  MainWindow(const StartupInputs& inputs, Reports& reports, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Lets the popup item show the channel-names dialog. Never throws.
  void SetChannelNamesDialog(ChannelNamesDialog* dialog) noexcept { channelNamesDialog_ = dialog; }

  // Returns the reports every handler's error goes to.
  Reports& ReportsTo() const noexcept { return reports_; }

  // Opens the port when the toggle reads "打开串口" (any failure: the port-busy message) and sends
  // the selected channel's channel-select frame on it, as SelectChannel does; closes it otherwise.
  // Throws SerialPortError when closing fails, or when that frame cannot be sent (the port stays
  // open).
  void TogglePort();
  // Sends the selected channel's channel-select frame and loads its key names; nothing while no
  // channel is selected. Throws SerialPortError when the frame cannot be sent.
  void SelectChannel();
  // Shows the channel-names dialog without making it modal, or only raises it when it is shown.
  void ShowChannelNamesDialog();
  // Shows the send log's window without making it modal, or only raises it when it is shown.
  void ShowSendLog();
  // Stores the rename box's text as the last pressed key's name on the current channel and shows
  // it. Throws IniFileError when the settings file refuses the write.
  void RenameCurrentKey();
  // Sends key n's frame (n = 1..100), then makes it the key the rename box acts on. Throws
  // SerialPortError when the frame cannot be sent.
  void PressKey(int n);
  // Relabels every key with the current channel's key names. Never throws.
  void LoadKeyNames();

  // The port chooser's handler: sets the port name to the chosen entry; an open port opened anew
  // on it gets the selected channel's channel-select frame, as SelectChannel sends. Throws
  // SerialPortError when the reopening fails (the toggle then reads "打开串口"), or when that frame
  // cannot be sent (the port stays open).
  void ChoosePort();
  // The handler of the chooser's asking entry: asks for a network port name in a small dialog and
  // chooses it as ChoosePort does; nothing when the dialog is cancelled. Throws as ChoosePort.
  void TypeNetworkPort();

  // The window's height without the status bar: every control of the layout lies above it.
  static constexpr int kLayoutHeight = 471;

  // The port and the controls, owned by the window.
  std::unique_ptr<SerialPort> port;
  RadioList* channelList = nullptr;
  QGroupBox* settingsBox = nullptr;
  QGroupBox* portBox = nullptr;
  PortChooser* portChooser = nullptr;
  QLabel* portLabel = nullptr;
  PortLamp* portLamp = nullptr;
  QPushButton* portToggle = nullptr;
  QGroupBox* keyPadBox = nullptr;
  QGroupBox* renameBox = nullptr;
  QMenu* channelMenu = nullptr;
  QAction* editChannelNamesAction = nullptr;
  QAction* showSendLogAction = nullptr;
  StatusBar* statusBar = nullptr;
  SendLogWindow* sendLogWindow = nullptr;
  QPushButton* renameButton = nullptr;
  QLineEdit* renameEdit = nullptr;
  // The settings file, from the first start-up step on.
  std::unique_ptr<IniFile> settingsFile;
  // The network ports that opened, kept in the settings file; from the first start-up step on.
  std::unique_ptr<UsedNetworkPorts> usedNetworkPorts;

  // The directory "Save" beside the settings file, whose path begins with it.
  std::filesystem::path saveDir;
  // The number of the last key whose frame was sent; none until then.
  std::optional<int> currentKey;
  // The keys by key number, 1..100 (index 0 unused).
  std::array<KeyButton*, kKeyCount + 1> keys{};
  // Every frame sent in this run (the newest SendLog::kCapacity).
  SendLog sendLog;

 signals:
  // A frame was sent, or could not be; the status bar shows it.
  void FrameSent(const SentFrame& frame);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildLayout(const StartupInputs& inputs);
  void Start(const StartupInputs& inputs);
  void OpenSettings(const StartupInputs& inputs);
  void FillChannelList();
  void BuildKeyPad();
  void ApplyTabOrder();
  void FocusFirstControl();
  void SendFrame(const std::string& bytes, int key);
  void Record(const SentFrame& frame);
  void ShowPortState();
  void ShowOpenFailure(const std::exception& error);
  void RememberNetworkPort();

  Reports& reports_;
  PortResolver resolvePort_;
  TtyRoots roots_;
  // The port's name as sent frames carry it.
  QString portName_;
  ChannelNamesDialog* channelNamesDialog_ = nullptr;
  EnterClicksButtons* enterClicks_ = nullptr;
  bool shownBefore_ = false;
};
