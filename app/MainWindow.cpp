#include "MainWindow.h"

#include "ChannelNamesDialog.h"
#include "EnterClicksButtons.h"
#include "Frames.h"
#include "GbkText.h"
#include "GridArrowKeys.h"
#include "Guarded.h"
#include "HexText.h"
#include "IniFile.h"
#include "IniFileError.h"
#include "IniSnapshot.h"
#include "KeyButton.h"
#include "NameInput.h"
#include "NetworkPortDialog.h"
#include "NetworkPortName.h"
#include "OpenFailure.h"
#include "PortChooser.h"
#include "PortLamp.h"
#include "RadioList.h"
#include "Reports.h"
#include "SavePlace.h"
#include "SendLogWindow.h"
#include "SerialPort.h"
#include "SerialPortError.h"
#include "SettingsNames.h"
#include "SettingsPlace.h"
#include "StatusBar.h"
#include "UsedNetworkPorts.h"
#include "WindowLook.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <cerrno>

namespace {

const QString kOpenCaption = QStringLiteral("打开串口");
const QString kCloseCaption = QStringLiteral("关闭串口");

// A write error that says the line itself has gone (adapter unplugged, other end closed).
bool IsLineGone(int code) {
  return code == EIO || code == ENXIO || code == ENODEV || code == EPIPE;
}

// The byte that stands for key n (1..100) in its frame and its hint.
std::uint8_t KeyCode(int n) {
  return static_cast<std::uint8_t>(n);
}

QGroupBox* MakeGroupBox(const QString& name, const QString& title, QWidget* parent,
                        const QRect& geometry) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  return box;
}

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent,
                        const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

MainWindow::MainWindow(const StartupInputs& inputs, Reports& reports, QWidget* parent)
    : QWidget(parent, Qt::Window),
      reports_(reports),
      resolvePort_(inputs.resolvePort),
      roots_(inputs.roots) {
  BuildLayout(inputs);
  Start(inputs);
  ApplyTabOrder();
  FocusFirstControl();
}

MainWindow::~MainWindow() {
  // The lamp listens to the port: let it go before the port does.
  delete portLamp;
}

void MainWindow::BuildLayout(const StartupInputs& inputs) {
  setWindowTitle(QStringLiteral("红外控制器Orvix"));
  ApplyWindowLook(*this);

  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  CentreWhenShown(*this);
  enterClicks_ = new EnterClicksButtons(this);

  port = std::make_unique<SerialPort>(inputs.resolvePort, inputs.roots);
  if (inputs.firstPort)
    port->SetPort(*inputs.firstPort);  // still closed: only the name changes
  portName_ = QString::fromStdString(port->Port());

  settingsBox =
      MakeGroupBox(QStringLiteral("settingsBox"), QStringLiteral("设置"), this, {0, 0, 137, 471});
  portBox = MakeGroupBox(QStringLiteral("portBox"), QStringLiteral("串口设置"), settingsBox,
                         {2, 15, 133, 90});
  portLabel = new QLabel(QStringLiteral("串口："), portBox);
  portLabel->setObjectName(QStringLiteral("portLabel"));
  portLabel->setGeometry(8, 24, 36, 13);
  // A port named on the command line stays on offer at every refresh, listed or not.
  portChooser = new PortChooser(
      *port, [inputs] { return OfferedPorts(inputs); }, portBox);
  portChooser->setObjectName(QStringLiteral("portChooser"));
  portChooser->setGeometry(48, 20, 73, 21);
  portLamp = new PortLamp(*port, portBox);
  portLamp->setObjectName(QStringLiteral("portLamp"));
  portLamp->setGeometry(8, 56, 25, 25);
  portToggle = MakeButton(QStringLiteral("portToggle"), kOpenCaption, portBox, {48, 56, 73, 25});

  channelList = new RadioList(QStringLiteral("IR通道选择"), settingsBox);
  channelList->setObjectName(QStringLiteral("channelList"));
  channelList->setGeometry(2, 105, 133, 304);
  QStringList layoutEntries;
  for (int c = 1; c <= kChannelCount; ++c)
    layoutEntries << DefaultChannelLabel(c);
  channelList->SetItems(layoutEntries);

  renameBox = MakeGroupBox(QStringLiteral("renameBox"), QStringLiteral("修改按键显示名称"),
                           settingsBox, {2, 409, 133, 60});
  renameButton = MakeButton(QStringLiteral("renameButton"), QStringLiteral("确定"), renameBox,
                            {80, 22, 43, 25});
  // Nothing to rename until a key has been pressed.
  renameButton->setEnabled(false);
  renameEdit = new QLineEdit(renameBox);
  renameEdit->setObjectName(QStringLiteral("renameEdit"));
  renameEdit->setGeometry(8, 24, 65, 21);
  LimitToStorableNames(*renameEdit, reports_);

  keyPadBox = MakeGroupBox(QStringLiteral("keyPadBox"), QStringLiteral("公用红外控制代码"), this,
                           {137, 0, 816, 471});

  // The bar lies under the layout: the window grows by its height and no control moves.
  statusBar = new StatusBar(this);
  statusBar->setObjectName(QStringLiteral("statusBar"));
  const int barHeight = statusBar->sizeHint().height();
  statusBar->setGeometry(0, kLayoutHeight, 953, barHeight);
  setFixedSize(953, kLayoutHeight + barHeight);
  connect(this, &MainWindow::FrameSent, statusBar, &StatusBar::ShowFrame);
  port->AddConnectedListener([this](bool) { ShowPortState(); });
  ShowPortState();
  sendLogWindow = new SendLogWindow(sendLog, reports_, this);
  sendLogWindow->setObjectName(QStringLiteral("sendLogWindow"));

  channelMenu = new QMenu(this);
  channelMenu->setObjectName(QStringLiteral("channelMenu"));
  editChannelNamesAction = channelMenu->addAction(QStringLiteral("红外通道名称修改"));
  editChannelNamesAction->setObjectName(QStringLiteral("editChannelNamesAction"));
  showSendLogAction = channelMenu->addAction(QStringLiteral("发送记录"));
  showSendLogAction->setObjectName(QStringLiteral("showSendLogAction"));
  channelList->SetPopupMenu(channelMenu);

  enterClicks_->Add(*portToggle);
  enterClicks_->Add(*renameButton);
  connect(portToggle, &QPushButton::clicked, this, Guarded(reports_, [this] { TogglePort(); }));
  connect(renameButton, &QPushButton::clicked, this,
          Guarded(reports_, [this] { RenameCurrentKey(); }));
  connect(channelList, &RadioList::Click, this, Guarded(reports_, [this] { SelectChannel(); }));
  connect(editChannelNamesAction, &QAction::triggered, this,
          Guarded(reports_, [this] { ShowChannelNamesDialog(); }));
  connect(showSendLogAction, &QAction::triggered, this,
          Guarded(reports_, [this] { ShowSendLog(); }));
  connect(portChooser, &PortChooser::Chosen, this, Guarded(reports_, [this] { ChoosePort(); }));
  connect(portChooser, &PortChooser::TypeRequested, this,
          Guarded(reports_, [this] { TypeNetworkPort(); }));
}

void MainWindow::Start(const StartupInputs& inputs) {
  RunGuarded(reports_, [&] {
    OpenSettings(inputs);          // saveDir, settingsFile, the folder Save
    FillChannelList();             // stored channel names; no channel selected yet
    BuildKeyPad();                 // 100 keys with their first names
    TogglePort();                  // opens the serial port
    channelList->SetItemIndex(0);  // sends channel 1's frame and loads its key names
  });
}

void MainWindow::OpenSettings(const StartupInputs& inputs) {
  const SettingsPlace place = DefaultSettingsPlace(inputs.executablePath);
  saveDir = place.saveDir;
  settingsFile = std::make_unique<IniFile>(place.file, place.formerFile);
  usedNetworkPorts = std::make_unique<UsedNetworkPorts>(*settingsFile);
  portChooser->SetNetworkPorts(usedNetworkPorts->Names());
  PrepareSettingsPlace(place);
}

void MainWindow::FillChannelList() {
  const IniSnapshot settings = settingsFile->Snapshot();
  QStringList entries;
  for (int k = 0; k < kChannelCount; ++k) {
    const QByteArray name = settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), "");
    entries << (name.isEmpty() ? DefaultChannelLabel(k + 1) : FromGbk(name));
  }
  channelList->SetItems(entries);
}

void MainWindow::BuildKeyPad() {
  const IniSnapshot settings = settingsFile->Snapshot();
  const QByteArray section = KeyNamesSection(channelList->ItemIndex());
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      const int n = 10 * (row - 1) + column;
      auto* key = new KeyButton(QString::fromStdString(ByteToHex(KeyCode(n))), keyPadBox);
      keys[static_cast<std::size_t>(n)] = key;
      key->setObjectName(QStringLiteral("key%1").arg(n));
      key->setGeometry(80 * column - 72, 45 * row - 29, 75, 40);
      const QString fallback = DefaultKeyName(n);
      key->SetName(FromGbk(settings.ReadString(section, KeyNameEntry(n), fallback.toLatin1())));
      key->setAutoDefault(false);
      key->show();
      enterClicks_->Add(*key);
      connect(key, &QPushButton::clicked, this, Guarded(reports_, [this, n] { PressKey(n); }));
    }
  }
  new GridArrowKeys(std::vector<QWidget*>(keys.begin() + 1, keys.end()), 10, keyPadBox);
}

void MainWindow::ApplyTabOrder() {
  // The focus walks the channel list, the port box, the rename box, then the keys in key order.
  std::vector<QWidget*> chain;
  for (int k = 0; k < static_cast<int>(channelList->Items().size()); ++k)
    chain.push_back(channelList->Entry(k));
  chain.insert(chain.end(), {portChooser, portToggle, renameButton, renameEdit});
  for (int n = 1; n <= kKeyCount; ++n) {
    if (keys[static_cast<std::size_t>(n)] != nullptr)
      chain.push_back(keys[static_cast<std::size_t>(n)]);
  }
  for (std::size_t i = 1; i < chain.size(); ++i)
    setTabOrder(chain[i - 1], chain[i]);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing clears the keyboard mark; the first showing puts it back for the focus set at start.
  if (!event->spontaneous() && !shownBefore_) {
    shownBefore_ = true;
    setAttribute(Qt::WA_KeyboardFocusChange);
  }
}

void MainWindow::FocusFirstControl() {
  // At start the arrows step the channel, not the port, and the operator sees where the focus is.
  const int k = channelList->ItemIndex();
  QWidget* first = k >= 0 ? channelList->Entry(k) : static_cast<QWidget*>(portChooser);
  first->setFocus(Qt::TabFocusReason);
}

void MainWindow::TogglePort() {
  if (portToggle->text() == kOpenCaption) {
    try {
      port->Open();
      portToggle->setText(kCloseCaption);
    } catch (const std::exception& error) {
      ShowOpenFailure(error);
      reports_.ShowMessage(QStringLiteral("串口坏或者已被占用！"));
      portToggle->setText(kOpenCaption);
      return;
    }
    RememberNetworkPort();
    SelectChannel();  // the controller behind the new line learns the channel the window shows
    return;
  }
  port->Close();
  portToggle->setText(kOpenCaption);
}

void MainWindow::ChoosePort() {
  const std::string before = port->Port();
  try {
    portChooser->Choose();
  } catch (const std::exception& error) {
    portName_ = QString::fromStdString(port->Port());
    // The port is closed now: let the next press on the toggle open it.
    if (!port->Connected()) {
      portToggle->setText(kOpenCaption);
      ShowOpenFailure(error);
    }
    throw;
  }
  portName_ = QString::fromStdString(port->Port());
  ShowPortState();
  if (port->Connected())
    RememberNetworkPort();
  // Closed, a choice only changes the name; open on another name, the port was opened anew.
  if (port->Connected() && port->Port() != before)
    SelectChannel();
}

void MainWindow::TypeNetworkPort() {
  const std::string current = port->Port();
  NetworkPortDialog ask(IsNetworkPortName(current) ? QString::fromStdString(current) : QString(),
                        this);
  ask.setObjectName(QStringLiteral("networkPortDialog"));
  if (ask.exec() != QDialog::Accepted)
    return;
  portChooser->Select(ask.Name());
  ChoosePort();
}

void MainWindow::RememberNetworkPort() {
  if (usedNetworkPorts == nullptr || !IsNetworkPortName(port->Port()))
    return;
  try {
    usedNetworkPorts->Remember(port->Port());
  } catch (const IniFileError& error) {
    // The port is open all the same, and the chooser keeps offering the name.
    reports_.ShowException(QString::fromUtf8(error.what()));
  }
  portChooser->SetNetworkPorts(usedNetworkPorts->Names());
}

void MainWindow::ShowPortState() {
  const QString device = QString::fromStdString(resolvePort_(port->Port()));
  const QString target = QFileInfo(device).canonicalFilePath();
  statusBar->ShowPort(portName_, target.isEmpty() ? device : target, port->Connected());
}

void MainWindow::ShowOpenFailure(const std::exception& error) {
  const auto* serialError = dynamic_cast<const SerialPortError*>(&error);
  if (serialError == nullptr) {
    statusBar->ShowPortProblem(
        QStringLiteral("%1 打开失败：%2").arg(portName_, QString::fromUtf8(error.what())));
    return;
  }
  const QString device = QString::fromStdString(resolvePort_(port->Port()));
  statusBar->ShowPortProblem(
      OpenFailureText(DescribeOpenFailure(portName_, device, *serialError, roots_)));
}

void MainWindow::SelectChannel() {
  const int k = channelList->ItemIndex();
  if (k < 0 || k >= kChannelCount)
    return;
  SendFrame(HexToBytes(ChannelSelectFrameText(k)), 0);
  LoadKeyNames();
}

void MainWindow::PressKey(int n) {
  SendFrame(HexToBytes(KeyFrameText(ByteToHex(KeyCode(n)))), n);
  currentKey = n;
  renameEdit->setText(keys[static_cast<std::size_t>(n)]->Name());
  renameButton->setEnabled(true);
}

void MainWindow::SendFrame(const std::string& bytes, int key) {
  SentFrame frame;
  frame.time = QDateTime::currentMSecsSinceEpoch();
  frame.port = portName_;
  frame.channel = channelList->ItemIndex();
  if (frame.channel >= 0)
    frame.channelName = channelList->Entry(frame.channel)->text();
  frame.key = key;
  if (key > 0)
    frame.keyName = keys[static_cast<std::size_t>(key)]->Name();
  frame.bytes = FrameBytes(bytes);
  if (!port->Connected()) {
    // Shown, not logged: nothing reached the line.
    frame.outcome = SentFrame::Outcome::kNotOpen;
    emit FrameSent(frame);
    port->Write(bytes);  // raises "Port Not Open"
    return;
  }
  try {
    const std::int64_t written = port->Write(bytes);
    if (written != static_cast<std::int64_t>(bytes.size()))
      frame.outcome = SentFrame::Outcome::kNotTaken;
  } catch (const SerialPortError& error) {
    frame.outcome =
        IsLineGone(error.Code()) ? SentFrame::Outcome::kLineGone : SentFrame::Outcome::kFailed;
    Record(frame);
    throw;
  }
  Record(frame);
}

void MainWindow::Record(const SentFrame& frame) {
  emit FrameSent(frame);
  sendLog.Append(frame);
  sendLogWindow->NoteAppended();
}

void MainWindow::LoadKeyNames() {
  const IniSnapshot settings = settingsFile->Snapshot();
  const QByteArray section = KeyNamesSection(channelList->ItemIndex());
  for (int n = 1; n <= kKeyCount; ++n) {
    const QByteArray name = settings.ReadString(section, KeyNameEntry(n), "");
    keys[static_cast<std::size_t>(n)]->SetName(name.isEmpty() ? DefaultKeyName(n) : FromGbk(name));
  }
}

void MainWindow::RenameCurrentKey() {
  if (!currentKey)
    return;
  const QString text = renameEdit->text();
  const std::optional<QByteArray> name = NameToGbk(text, reports_);
  if (!name)
    return;
  settingsFile->WriteString(KeyNamesSection(channelList->ItemIndex()), KeyNameEntry(*currentKey),
                            *name);
  keys[static_cast<std::size_t>(*currentKey)]->SetName(text);
}

void MainWindow::ShowSendLog() {
  sendLogWindow->ShowModeless();
}

void MainWindow::ShowChannelNamesDialog() {
  if (channelNamesDialog_ != nullptr)
    channelNamesDialog_->ShowModeless();
}
