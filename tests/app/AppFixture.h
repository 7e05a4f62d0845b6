#pragma once

#include "ChannelNamesDialog.h"
#include "KeyButton.h"
#include "MainWindow.h"
#include "PtyController.h"
#include "RecordingReports.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

  // Builds the main window (running its start-up) and the channel-names dialog, as the program
  // entry does.
  void Start();
  // The same, with inputs of the test's own.
  void Start(const StartupInputs& inputs);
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
  PtyController com1;
  PtyController com2;
  RecordingReports reports;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<ChannelNamesDialog> dialog;
  // The port names the chooser offers.
  std::vector<std::string> ports{"COM1", "COM2", "COM9"};
};
