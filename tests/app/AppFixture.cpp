/*
 * A test fixture that builds the program's session, main window and channel-names dialog in a
 * temporary folder, plus helpers that find controls by object name, build expected frames and
 * drive the window with the mouse. Start makes the session first, then the window over it, runs
 * the window's start-up, takes the window's own dialog and finds both sets of controls. Stop
 * undoes this in reverse order: first it drops the dialog pointer, then the window, then the
 * session. Inputs sends COM1 and COM2 to the two pseudo-terminals and any other name to a path
 * that is never created.
 */
#include "tests/app/AppFixture.h"

#include "app/PortChooser.h"
#include "app/PortLamp.h"
#include "app/RadioList.h"
#include "app/SendLogWindow.h"
#include "app/StatusBar.h"
#include "link/Frames.h"
#include "link/HexText.h"
#include "settings/GbkText.h"
#include "settings/PathText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <system_error>

MainWindowControls FindControls(MainWindow& window) {
  MainWindowControls c;
  // The template lambda takes T from the member's own pointer type, so each findChild asks for the
  // right class; a name that is not found leaves the member null.
  const auto find = [&window]<typename T>(T*& control, const char* name) {
    control = window.findChild<T*>(QLatin1String(name));
  };
  find(c.channelList, "channelList");
  find(c.settingsBox, "settingsBox");
  find(c.portBox, "portBox");
  find(c.portChooser, "portChooser");
  find(c.portLabel, "portLabel");
  find(c.portLamp, "portLamp");
  find(c.portToggle, "portToggle");
  find(c.keyPadBox, "keyPadBox");
  find(c.renameBox, "renameBox");
  find(c.channelMenu, "channelMenu");
  find(c.editChannelNamesAction, "editChannelNamesAction");
  find(c.showSendLogAction, "showSendLogAction");
  find(c.statusBar, "statusBar");
  find(c.sendLogWindow, "sendLogWindow");
  find(c.renameButton, "renameButton");
  find(c.renameEdit, "renameEdit");
  // Keys are looked up as key1 to keyN into slots 1 to kKeyCount, so slot 0 stays null.
  for (int n = 1; n <= ControllerSession::kKeyCount; ++n)
    c.keys[n] = window.findChild<KeyButton*>(QStringLiteral("key%1").arg(n));
  return c;
}

NamesDialogControls FindControls(ChannelNamesDialog& dialog) {
  NamesDialogControls c;
  for (int i = 0; i < ChannelNamesDialog::kNameCount; ++i) {
    // Object names count from 1 while the arrays count from 0, so index 0 gets nameLabel1 and
    // nameEdit1.
    c.nameLabels[i] = dialog.findChild<QLabel*>(QStringLiteral("nameLabel%1").arg(i + 1));
    c.nameEdits[i] = dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit%1").arg(i + 1));
  }
  c.saveButton = dialog.findChild<QPushButton*>(QStringLiteral("saveButton"));
  c.exitButton = dialog.findChild<QPushButton*>(QStringLiteral("exitButton"));
  return c;
}

QByteArray Gbk(const QString& text) {
  return ToGbk(text).value();
}

std::string Frame(const char* hexText) {
  return HexToBytes(hexText);
}

std::string KeyFrame(int n) {
  // The cast keeps n modulo 256, so key 10 goes in as the byte 0x0A.
  return HexToBytes(KeyFrameText(ByteToHex(static_cast<std::uint8_t>(n))));
}

std::string ChannelFrame(int k) {
  return HexToBytes(ChannelSelectFrameText(k));
}

AppFixture::AppFixture() {
  EXPECT_TRUE(folder.isValid());
  // The locks folder must exist before any Start, because Roots points the program's lock
  // directory at it.
  EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locks")));
  // Nothing is created at this path; the settings file and the Save folder the tests check for sit
  // beside it, in folder itself.
  executable = TextToPath(folder.filePath(QStringLiteral("Orvix")));
}

AppFixture::~AppFixture() {
  // Stop runs first so that the port and the windows are let go before their files are removed.
  Stop();
  // Names of any bytes (a folder named in GBK) are removed here; QTemporaryDir sees only texts.
  std::error_code error;
  // The error_code overloads keep a failed listing or removal from throwing out of the destructor.
  for (const auto& entry : std::filesystem::directory_iterator(TextToPath(folder.path()), error))
    std::filesystem::remove_all(entry.path(), error);
}

StartupInputs AppFixture::Inputs() {
  StartupInputs inputs;
  inputs.executablePath = executable;
  const std::string missing = folder.filePath(QStringLiteral("no-such-device")).toStdString();
  // The lambda holds this, so it must not outlive the fixture; missing is captured by value.
  inputs.resolvePort = [this, missing](const std::string& name) {
    if (name == "COM1")
      return com1.SlavePath();
    if (name == "COM2")
      return com2.SlavePath();
    return missing;
  };
  // ports is read at each call, so a test that changes it after Inputs still sees the change.
  inputs.listPorts = [this] { return ports; };
  inputs.roots = Roots();
  return inputs;
}

TtyRoots AppFixture::Roots() const {
  TtyRoots roots;
  // Only lockDirs is set; every other field keeps TtyRoots' defaults.
  roots.lockDirs = {LockFolder().toStdString()};
  return roots;
}

QString AppFixture::LockFolder() const {
  return folder.filePath(QStringLiteral("locks"));
}

void AppFixture::Start() {
  Start(Inputs());
}

void AppFixture::Stop() {
  dialog = nullptr;
  window.reset();
  session.reset();
}

void AppFixture::Start(const StartupInputs& inputs) {
  // The session comes first because the window is built over a reference to it.
  session = std::make_unique<ControllerSession>(inputs, reports);
  window = std::make_unique<MainWindow>(*session, inputs, reports);
  window->Start();
  dialog = &window->ChannelNames();
  // Controls are looked up only after Start so that objects built during start-up are found too.
  ui = FindControls(*window);
  names = FindControls(*dialog);
  window->show();
}

QString AppFixture::SettingsPath() const {
  return folder.filePath(QStringLiteral("SaveIRpatch.ini"));
}

void AppFixture::WriteSettings(const QByteArray& content) {
  QFile file(SettingsPath());
  // On failure, ASSERT_TRUE returns from this function and nothing is written.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray AppFixture::ReadSettings() const {
  QFile file(SettingsPath());
  // A missing or unreadable file gives an empty array, the same result as an empty file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList AppFixture::ListedPorts() const {
  QStringList names;
  for (int i = 0; i < ui.portChooser->count(); ++i) {
    // Entries with an empty name are skipped, so only real port names are returned.
    if (!ui.portChooser->NameAt(i).empty())
      names << QString::fromStdString(ui.portChooser->NameAt(i));
  }
  return names;
}

QStringList AppFixture::KeyCaptions() const {
  QStringList captions;
  for (int n = 1; n <= ControllerSession::kKeyCount; ++n)
    captions << ui.keys[n]->text();
  return captions;
}

void AppFixture::ClickKey(int n) {
  QTest::mouseClick(ui.keys[n], Qt::LeftButton);
}

void AppFixture::ClickChannel(int k) {
  QTest::mouseClick(ui.channelList->Entry(k), Qt::LeftButton);
}

void AppFixture::DoubleClickChannel(int k) {
  QWidget* entry = ui.channelList->Entry(k);
  QTest::mouseClick(entry, Qt::LeftButton);
  QTest::mouseDClick(entry, Qt::LeftButton);
  QTest::mouseRelease(entry, Qt::LeftButton);
}

bool AppFixture::Activate() {
  window->activateWindow();
  // Waits for the window system and returns false if the window does not become active in time.
  return QTest::qWaitForWindowActive(window.get());
}
