/*
 * A fixture like AppFixture, built over TForm1 and TForm2 instead. Start builds TForm1 from Inputs
 * and the recorded reports, then builds TForm2 over the form and hands it to the form before the
 * form is shown. Inputs sends COM1 and COM2 to the pseudo-terminals and any other name to a
 * missing path, and it sets no roots. The frame helpers here return QByteArray.
 */
#include "FormFixture.h"

#include "Frames.h"
#include "GbkText.h"
#include "HexText.h"
#include "PathText.h"
#include "TRadioGroup.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <system_error>

QByteArray Gbk(const QString& text) {
  return ToGbk(text).value();
}

QByteArray Frame(const char* hexText) {
  return HexToBytes(hexText);
}

QByteArray KeyFrame(int n) {
  return HexToBytes(KeyFrameText(ByteToHex(static_cast<std::uint8_t>(n))));
}

QByteArray ChannelFrame(int k) {
  return HexToBytes(ChannelSelectFrameText(k));
}

FormFixture::FormFixture() {
  EXPECT_TRUE(folder.isValid());
  // Nothing is created at this path; the settings file sits beside it, in folder itself.
  executable = TextToPath(folder.filePath(QStringLiteral("Orvix")));
}

FormFixture::~FormFixture() {
  // The dialog goes first because it was built over the form.
  dialog.reset();
  form.reset();
  // Names of any bytes (a folder named in GBK) are removed here; QTemporaryDir sees only texts.
  std::error_code error;
  // The error_code overloads keep a failed listing or removal from throwing out of the destructor.
  for (const auto& entry : std::filesystem::directory_iterator(TextToPath(folder.path()), error))
    std::filesystem::remove_all(entry.path(), error);
}

StartupInputs FormFixture::Inputs() {
  StartupInputs inputs;
  inputs.executablePath = executable;
  const std::string missing = folder.filePath(QStringLiteral("no-such-device")).toStdString();
  // The lambda holds this, so it must not outlive the fixture.
  inputs.resolvePort = [this, missing](const std::string& name) {
    if (name == "COM1")
      return com1.SlavePath();
    if (name == "COM2")
      return com2.SlavePath();
    return missing;
  };
  inputs.listPorts = [this] { return ports; };
  return inputs;
}

void FormFixture::Start() {
  form = std::make_unique<TForm1>(Inputs(), reports);
  dialog = std::make_unique<TForm2>(*form);
  // The dialog is handed to the form before the form is shown.
  form->SetChannelNamesDialog(dialog.get());
  form->show();
}

QString FormFixture::SettingsPath() const {
  return folder.filePath(QStringLiteral("SaveIRpatch.ini"));
}

void FormFixture::WriteSettings(const QByteArray& content) {
  QFile file(SettingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray FormFixture::ReadSettings() const {
  QFile file(SettingsPath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FormFixture::KeyCaptions() const {
  QStringList captions;
  // IRButtons is read by key number from 1 to kKeyCount, so key n lands at caption index n - 1.
  for (int n = 1; n <= TForm1::kKeyCount; ++n)
    captions << form->IRButtons[n]->text();
  return captions;
}

void FormFixture::ClickKey(int n) {
  QTest::mouseClick(form->IRButtons[n], Qt::LeftButton);
}

void FormFixture::ClickChannel(int k) {
  QTest::mouseClick(form->RadioGroup1->Entry(k), Qt::LeftButton);
}

void FormFixture::DoubleClickChannel(int k) {
  QWidget* entry = form->RadioGroup1->Entry(k);
  QTest::mouseClick(entry, Qt::LeftButton);
  QTest::mouseDClick(entry, Qt::LeftButton);
  QTest::mouseRelease(entry, Qt::LeftButton);
}

bool FormFixture::Activate() {
  form->activateWindow();
  return QTest::qWaitForWindowActive(form.get());
}
