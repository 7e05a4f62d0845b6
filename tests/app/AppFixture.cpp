#include "AppFixture.h"

#include "Frames.h"
#include "GbkText.h"
#include "HexText.h"
#include "PathText.h"
#include "PortChooser.h"
#include "RadioList.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <system_error>

QByteArray Gbk(const QString& text) {
  return ToGbk(text).value();
}

std::string Frame(const char* hexText) {
  return HexToBytes(hexText);
}

std::string KeyFrame(int n) {
  return HexToBytes(KeyFrameText(ByteToHex(static_cast<std::uint8_t>(n))));
}

std::string ChannelFrame(int k) {
  return HexToBytes(ChannelSelectFrameText(k));
}

AppFixture::AppFixture() {
  EXPECT_TRUE(folder.isValid());
  EXPECT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locks")));
  executable = TextToPath(folder.filePath(QStringLiteral("Orvix")));
}

AppFixture::~AppFixture() {
  dialog.reset();
  window.reset();
  // Names of any bytes (a folder named in GBK) are removed here; QTemporaryDir sees only texts.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(TextToPath(folder.path()), error))
    std::filesystem::remove_all(entry.path(), error);
}

StartupInputs AppFixture::Inputs() {
  StartupInputs inputs;
  inputs.executablePath = executable;
  const std::string missing = folder.filePath(QStringLiteral("no-such-device")).toStdString();
  inputs.resolvePort = [this, missing](const std::string& name) {
    if (name == "COM1")
      return com1.SlavePath();
    if (name == "COM2")
      return com2.SlavePath();
    return missing;
  };
  inputs.listPorts = [this] { return ports; };
  inputs.roots = Roots();
  return inputs;
}

TtyRoots AppFixture::Roots() const {
  TtyRoots roots;
  roots.lockDirs = {LockFolder().toStdString()};
  return roots;
}

QString AppFixture::LockFolder() const {
  return folder.filePath(QStringLiteral("locks"));
}

void AppFixture::Start() {
  Start(Inputs());
}

void AppFixture::Start(const StartupInputs& inputs) {
  window = std::make_unique<MainWindow>(inputs, reports);
  dialog = std::make_unique<ChannelNamesDialog>(*window);
  window->SetChannelNamesDialog(dialog.get());
  window->show();
}

QString AppFixture::SettingsPath() const {
  return folder.filePath(QStringLiteral("SaveIRpatch.ini"));
}

void AppFixture::WriteSettings(const QByteArray& content) {
  QFile file(SettingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray AppFixture::ReadSettings() const {
  QFile file(SettingsPath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList AppFixture::ListedPorts() const {
  QStringList names;
  for (int i = 0; i < window->portChooser->count(); ++i) {
    if (!window->portChooser->NameAt(i).empty())
      names << QString::fromStdString(window->portChooser->NameAt(i));
  }
  return names;
}

QStringList AppFixture::KeyCaptions() const {
  QStringList captions;
  for (int n = 1; n <= MainWindow::kKeyCount; ++n)
    captions << window->keys[n]->text();
  return captions;
}

void AppFixture::ClickKey(int n) {
  QTest::mouseClick(window->keys[n], Qt::LeftButton);
}

void AppFixture::ClickChannel(int k) {
  QTest::mouseClick(window->channelList->Entry(k), Qt::LeftButton);
}

void AppFixture::DoubleClickChannel(int k) {
  QWidget* entry = window->channelList->Entry(k);
  QTest::mouseClick(entry, Qt::LeftButton);
  QTest::mouseDClick(entry, Qt::LeftButton);
  QTest::mouseRelease(entry, Qt::LeftButton);
}

bool AppFixture::Activate() {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window.get());
}
