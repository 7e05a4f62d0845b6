#pragma once

#include "app/ChannelNamesDialog.h"
#include "app/KeyButton.h"
#include "app/MainWindow.h"
#include "core/ControllerSession.h"
#include "posix/PseudoTerminal.h"
#include "tests/support/RecordingReports.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class PortChooser;
class PortLamp;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class RadioList;
class SendLogWindow;
class StatusBar;

// The main window's controls, found by their object names; a key is null when the pad was not
// built.
struct MainWindowControls {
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
  // By key number, 1..100 (index 0 unused).
  std::array<KeyButton*, ControllerSession::kKeyCount + 1> keys{};
};

// Returns the controls of window by their object names. Never throws.
MainWindowControls FindControls(MainWindow& window);

// The channel-names dialog's controls, found by their object names.
struct NamesDialogControls {
  std::array<QLabel*, ChannelNamesDialog::kNameCount> nameLabels{};
  std::array<QLineEdit*, ChannelNamesDialog::kNameCount> nameEdits{};
  QPushButton* saveButton = nullptr;
  QPushButton* exitButton = nullptr;
};

// Returns the controls of dialog by their object names. Never throws.
NamesDialogControls FindControls(ChannelNamesDialog& dialog);

// Returns text as GBK bytes (the test's own texts are all encodable).
QByteArray Gbk(const QString& text);
// Returns the 8 bytes of a frame from its hex text.
std::string Frame(const char* hexText);
// Returns the key frame for key n.
std::string KeyFrame(int n);
// Returns the channel-select frame for channel index k.
std::string ChannelFrame(int k);

// Both windows built as the program builds them, in a temporary executable folder, with
// pseudo-terminals as COM1 and COM2 and a missing device as COM9. The chooser offers COM1, COM2 and
// COM9. Lock files go to a folder of the test's own, never to the system's.
class AppFixture : public ::testing::Test {
 protected:
  AppFixture();
  ~AppFixture() override;

  // Builds the session, the main window (running the start-up) and the channel-names dialog, as
  // the program entry does, and finds their controls.
  void Start();
  // The same, with inputs of the test's own.
  void Start(const StartupInputs& inputs);
  // Ends the run as closing the program does: the dialog, the window, then the session (which lets
  // the port go).
  void Stop();
  // Returns the inputs start-up gets.
  StartupInputs Inputs();
  // Returns the roots the program's port gets: the machine's, but the test's own lock folder.
  TtyRoots Roots() const;
  // Returns the test's lock folder.
  QString LockFolder() const;
  // Returns the settings file's path.
  QString SettingsPath() const;
  // Writes the settings file with content (GBK bytes).
  void WriteSettings(const QByteArray& content);
  // Returns the settings file's bytes.
  QByteArray ReadSettings() const;
  // Returns what the program has sent on COM1 until the line is quiet.
  std::string Sent() { return com1.ReadAll(); }
  // Returns the port names the chooser lists, in order (its other entries left out).
  QStringList ListedPorts() const;
  // Returns the captions of the 100 keys, by key number - 1.
  QStringList KeyCaptions() const;
  // Makes the main window the active window, so that keys reach the focus; returns whether it is.
  bool Activate();
  // Clicks the left button on key n.
  void ClickKey(int n);
  // Clicks the left button on channel list entry k.
  void ClickChannel(int k);
  // Double-clicks channel list entry k as a mouse does: press, release, double click, release.
  void DoubleClickChannel(int k);

  QTemporaryDir folder;
  // The executable's path start-up gets: folder/Orvix unless a test places it elsewhere.
  std::filesystem::path executable;
  PseudoTerminal com1;
  PseudoTerminal com2;
  RecordingReports reports;
  std::unique_ptr<ControllerSession> session;
  std::unique_ptr<MainWindow> window;
  ChannelNamesDialog* dialog = nullptr;  // the window's
  // The controls of window and dialog, from Start on.
  MainWindowControls ui;
  NamesDialogControls names;
  // The port names the chooser offers.
  std::vector<std::string> ports{"COM1", "COM2", "COM9"};
};
