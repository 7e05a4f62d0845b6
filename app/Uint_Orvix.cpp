/*
 * Builds the main window's controls at fixed positions, then runs start-up: it opens the settings
 * file, loads the stored channel names, builds a 10 by 10 key pad, opens the port and selects
 * channel 1. Channel clicks and key presses write frames to the shared TComPort. Key and channel
 * names are kept in the settings file as GBK and read through snapshots, and the keys are
 * relabelled whenever the channel changes. CurrentKey, the last key pressed, is the key the rename
 * box acts on.
 */
#include "Uint_Orvix.h"

#include "Frames.h"
#include "GbkText.h"
#include "Guarded.h"
#include "HexText.h"
#include "IniSnapshot.h"
#include "Irpad.h"
#include "NameInput.h"
#include "Reports.h"
#include "SavePlace.h"
#include "SettingsNames.h"
#include "TComComboBox.h"
#include "TComLed.h"
#include "TComPort.h"
#include "TIniFile.h"
#include "TRadioGroup.h"
#include "WindowLook.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The toggle's caption doubles as its state: Button1Click opens the port when it reads
// kOpenCaption and closes it otherwise.
const QString kOpenCaption = QStringLiteral("打开串口");
const QString kCloseCaption = QStringLiteral("关闭串口");

QGroupBox* MakeGroupBox(const QString& title, QWidget* parent, const QRect& geometry) {
  auto* box = new QGroupBox(title, parent);
  box->setGeometry(geometry);
  return box;
}

QPushButton* MakeButton(const QString& caption, QWidget* parent, const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TForm1::TForm1(const StartupInputs& inputs, Reports& reports, QWidget* parent)
    : QWidget(parent, Qt::Window), reports_(reports) {
  // The order matters: FormCreate fills controls made by BuildLayout, and the tab order needs the
  // keys that BuildKeyPad adds.
  BuildLayout(inputs);
  FormCreate(inputs);
  ApplyTabOrder();
}

TForm1::~TForm1() {
  // The lamp listens to the port: let it go before the port does.
  delete ComLed1;
}

void TForm1::BuildLayout(const StartupInputs& inputs) {
  setWindowTitle(QStringLiteral("红外控制器Orvix"));
  ApplyWindowLook(*this);
  setFixedSize(953, 471);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  CentreWhenShown(*this);

  // Made before the port chooser and the lamp, which both hold a reference to it.
  ComPort1 = std::make_unique<TComPort>(inputs.resolvePort);

  GroupBox1 = MakeGroupBox(QStringLiteral("设置"), this, {0, 0, 137, 471});
  GroupBox2 = MakeGroupBox(QStringLiteral("串口设置"), GroupBox1, {2, 15, 133, 90});
  Label1 = new QLabel(QStringLiteral("串口："), GroupBox2);
  Label1->setGeometry(8, 24, 36, 13);
  ComComboBox1 = new TComComboBox(*ComPort1, inputs.listPorts(), GroupBox2);
  ComComboBox1->setGeometry(48, 20, 73, 21);
  ComLed1 = new TComLed(*ComPort1, GroupBox2);
  ComLed1->setGeometry(8, 56, 25, 25);
  Button1 = MakeButton(kOpenCaption, GroupBox2, {48, 56, 73, 25});

  RadioGroup1 = new TRadioGroup(QStringLiteral("IR通道选择"), GroupBox1);
  RadioGroup1->setGeometry(2, 105, 133, 304);
  QStringList layoutEntries;
  // Placeholder channel labels; FillChannelList replaces them with the stored names during
  // start-up.
  for (int c = 1; c <= kChannelCount; ++c)
    layoutEntries << DefaultChannelLabel(c);
  RadioGroup1->SetItems(layoutEntries);

  GroupBox4 = MakeGroupBox(QStringLiteral("修改按键显示名称"), GroupBox1, {2, 409, 133, 60});
  Button2 = MakeButton(QStringLiteral("确定"), GroupBox4, {80, 22, 43, 25});
  // Nothing to rename until a key has been pressed.
  Button2->setEnabled(false);
  Edit1 = new QLineEdit(GroupBox4);
  Edit1->setGeometry(8, 24, 65, 21);
  LimitToStorableNames(*Edit1);

  GroupBox3 = MakeGroupBox(QStringLiteral("公用红外控制代码"), this, {137, 0, 816, 471});

  PopupMenu1 = new QMenu(this);
  N1 = PopupMenu1->addAction(QStringLiteral("红外通道名称修改"));
  RadioGroup1->SetPopupMenu(PopupMenu1);

  connect(Button1, &QPushButton::clicked, this, Guarded(reports_, [this] { Button1Click(); }));
  connect(Button2, &QPushButton::clicked, this, Guarded(reports_, [this] { Button2Click(); }));
  connect(RadioGroup1, &TRadioGroup::Click, this,
          Guarded(reports_, [this] { RadioGroup1Click(); }));
  connect(N1, &QAction::triggered, this, Guarded(reports_, [this] { N1Click(); }));
  connect(ComComboBox1, &TComComboBox::Chosen, this,
          Guarded(reports_, [this] { ComComboBox1Change(); }));
}

void TForm1::FormCreate(const StartupInputs& inputs) {
  // A step that throws ends the lambda and skips the later steps; for example, a failing
  // OpenSettings leaves the pad unbuilt and the port closed.
  RunGuarded(reports_, [&] {
    OpenSettings(inputs);          // SaveDir, IniFile, the folder Save
    FillChannelList();             // stored channel names; no channel selected yet
    BuildKeyPad();                 // 100 keys with their first names
    Button1Click();                // opens the serial port
    RadioGroup1->SetItemIndex(0);  // sends channel 1's frame and loads its key names
  });
}

void TForm1::OpenSettings(const StartupInputs& inputs) {
  SaveDir = SaveDirFor(inputs.executablePath);
  IniFile = std::make_unique<TIniFile>(SettingsFileFor(SaveDir));
  CreateDirectoryIfMissing(SaveDir);
}

void TForm1::FillChannelList() {
  const IniSnapshot settings = IniFile->Snapshot();
  QStringList entries;
  for (int k = 0; k < kChannelCount; ++k) {
    // Names are stored as GBK bytes; a missing or empty entry falls back to the default label,
    // counting channels from 1.
    const QByteArray name = settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), "");
    entries << (name.isEmpty() ? DefaultChannelLabel(k + 1) : FromGbk(name));
  }
  RadioGroup1->SetItems(entries);
}

void TForm1::BuildKeyPad() {
  const IniSnapshot settings = IniFile->Snapshot();
  const QByteArray section = KeyNamesSection(RadioGroup1->ItemIndex());
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      // Key numbers run 1..100 row by row: row 3, column 3 gives key 23.
      const int n = 10 * (row - 1) + column;
      auto* key = new QPushButton(GroupBox3);
      IRButtons[static_cast<std::size_t>(n)] = key;
      key->setObjectName(QStringLiteral("ButtonIR%1").arg(n));
      // The Tag property carries the key number back to IRButtonClick, which stores it in
      // CurrentKey.
      key->setProperty("Tag", n);
      const QString fallback = DefaultKeyName(n);
      key->setText(FromGbk(
          settings.ReadString(section, KeyNameEntry(QString::number(n)), fallback.toLatin1())));
      // Key 23 (row 3, column 3) sits at x = 168, y = 106 within GroupBox3.
      key->setGeometry(80 * column - 72, 45 * row - 29, 75, 40);
      // The tooltip holds the key number as hex text, and IRButtonClick builds the key's frame
      // from it.
      key->setToolTip(QString::fromLatin1(ByteToHex(static_cast<std::uint8_t>(n))));
      key->setAutoDefault(false);
      key->show();
      connect(key, &QPushButton::clicked, this,
              Guarded(reports_, [this, key] { IRButtonClick(key); }));
    }
  }
}

void TForm1::ApplyTabOrder() {
  // The focus walks the channel list, the port box, the rename box, then the keys in key order.
  std::vector<QWidget*> chain;
  for (int k = 0; k < static_cast<int>(RadioGroup1->Items().size()); ++k)
    chain.push_back(RadioGroup1->Entry(k));
  chain.insert(chain.end(), {ComComboBox1, Button1, Button2, Edit1});
  for (int n = 1; n <= kKeyCount; ++n) {
    // Keys can be missing when start-up stopped before BuildKeyPad, so null slots are skipped.
    if (IRButtons[static_cast<std::size_t>(n)] != nullptr)
      chain.push_back(IRButtons[static_cast<std::size_t>(n)]);
  }
  for (std::size_t i = 1; i < chain.size(); ++i)
    setTabOrder(chain[i - 1], chain[i]);
}

void TForm1::Button1Click() {
  if (Button1->text() == kOpenCaption) {
    try {
      ComPort1->Open();
      Button1->setText(kCloseCaption);
    } catch (const std::exception&) {
      reports_.ShowMessage(QStringLiteral("串口坏或者已被占用！"));
      Button1->setText(kOpenCaption);
    }
    return;
  }
  // If Close throws, the next line is not reached and the caption stays kCloseCaption.
  ComPort1->Close();
  Button1->setText(kOpenCaption);
}

void TForm1::ComComboBox1Change() {
  try {
    ComComboBox1->Choose();
  } catch (const std::exception&) {
    // The port is closed now: let the next press on the toggle open it.
    if (!ComPort1->Connected())
      Button1->setText(kOpenCaption);
    throw;
  }
}

void TForm1::RadioGroup1Click() {
  const int k = RadioGroup1->ItemIndex();
  // k is negative while no channel is selected, and nothing is sent then.
  if (k < 0 || k >= kChannelCount)
    return;
  // The frame is written before the captions reload, so a failed write leaves the old channel's
  // key names showing.
  ComPort1->Write(HexToBytes(ChannelSelectFrameText(k)));
  LoadButtonCaptions();
}

void TForm1::IRButtonClick(QPushButton* key) {
  // A failed write throws before CurrentKey and the rename box change, so renaming still targets
  // the previous key.
  ComPort1->Write(HexToBytes(KeyFrameText(key->toolTip().toLatin1())));
  CurrentKey = QString::number(key->property("Tag").toInt());
  Edit1->setText(key->text());
  Button2->setEnabled(true);
}

void TForm1::LoadButtonCaptions() {
  const IniSnapshot settings = IniFile->Snapshot();
  const QByteArray section = KeyNamesSection(RadioGroup1->ItemIndex());
  for (int n = 1; n <= kKeyCount; ++n) {
    const QByteArray name = settings.ReadString(section, KeyNameEntry(QString::number(n)), "");
    // A key with no stored name on this channel gets its default name back, so no caption lingers
    // from the previous channel.
    IRButtons[static_cast<std::size_t>(n)]->setText(name.isEmpty() ? DefaultKeyName(n)
                                                                   : FromGbk(name));
  }
}

void TForm1::Button2Click() {
  if (CurrentKey.isEmpty())
    return;
  const QString text = Edit1->text();
  const std::optional<QByteArray> name = NameToGbk(text, reports_);
  // If NameToGbk gives no GBK form, nothing is stored and the caption stays as it was.
  if (!name)
    return;
  // The name is stored first, so if the write throws, the caption keeps the old name.
  IniFile->WriteString(KeyNamesSection(RadioGroup1->ItemIndex()), KeyNameEntry(CurrentKey), *name);
  IRButtons[static_cast<std::size_t>(CurrentKey.toInt())]->setText(text);
}

void TForm1::N1Click() {
  // Does nothing until SetChannelNamesDialog has supplied the dialog.
  if (Form2 != nullptr)
    Form2->ShowModeless();
}
