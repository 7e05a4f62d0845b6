#pragma once

#include "core/StartupInputs.h"

#include <QWidget>

#include <array>
#include <exception>
#include <memory>

class ChannelNamesDialog;
class ControllerSession;
class EnterClicksButtons;
class KeyButton;
class PortChooser;
class PortLamp;
class QLineEdit;
class QMenu;
class QPushButton;
class RadioList;
class Reports;
class SendLogWindow;
class StatusBar;

// The main window: the serial-port box, the channel list, the rename box, the key pad and the
// status bar. It shows a controller session and hands the operator's input to it; every handler's
// error reaches the standard error box.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // The window's height without the status bar: every control of the layout lies above it.
  static constexpr int kLayoutHeight = 471;

  // Builds the window over session, showing its present state; inputs give the ports the chooser
  // offers and where the lock files are. session and reports must outlive the window. Never
  // throws.
  MainWindow(ControllerSession& session, const StartupInputs& inputs, Reports& reports,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs the session's start-up sequence, then sets the tab order and the first focus. Call once,
  // before the window is shown. Never throws: start-up errors are shown through reports.
  void Start();

  // Returns the channel-names dialog that the popup item shows, built at the first call: nothing
  // of it is seen before. Never throws but for lack of memory.
  ChannelNamesDialog& ChannelNames();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildLayout(const StartupInputs& inputs);
  void Subscribe();
  void ShowNames();
  void ShowChannelLabels();
  void BuildKeyPad();
  void ShowKeyNames();
  void ShowChannel(int k);
  void ShowCurrentKey(int n);
  void ShowPortState();
  void ShowOpenFailure(const std::exception& error);
  void ApplyTabOrder();
  void FocusFirstControl();
  void TypeNetworkPort();
  void ShowChannelNamesDialog();
  void ShowKeyNameDialog(int n);
  void AskAndExportNames();
  void AskAndImportNames();

  ControllerSession& session_;
  Reports& reports_;
  DeviceRoots roots_;
  RadioList* channelList_ = nullptr;
  PortChooser* portChooser_ = nullptr;
  PortLamp* portLamp_ = nullptr;
  QPushButton* portToggle_ = nullptr;
  QWidget* keyPadBox_ = nullptr;
  QPushButton* renameButton_ = nullptr;
  QLineEdit* renameEdit_ = nullptr;
  StatusBar* statusBar_ = nullptr;
  SendLogWindow* sendLogWindow_ = nullptr;
  // The keys by key number, 1..100 (index 0 unused); none until the names are loaded.
  std::array<KeyButton*, 101> keys_{};
  std::unique_ptr<ChannelNamesDialog> channelNamesDialog_;  // none until first asked for
  EnterClicksButtons* enterClicks_ = nullptr;
  // The keys' context menu; its item's data is the key it was opened on.
  QMenu* keyMenu_ = nullptr;
  bool shownBefore_ = false;
};
