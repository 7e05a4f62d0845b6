/*
 * Lays out the main window at fixed pixel positions and keeps it in step with a ControllerSession.
 * The constructor builds the controls and wires each one to a session call wrapped so its errors
 * reach reports. It then subscribes to the session's signals, so each change the session announces
 * is redrawn here. The key pad is built on the first NamesLoaded, so keys_ holds nulls until then
 * and the handlers that touch keys check for them. Start runs after construction and before
 * showing: it starts the session, then sets the tab order and first focus over the keys that exist
 * by then.
 */
#include "app/MainWindow.h"

#include "app/ChannelNamesDialog.h"
#include "app/EnterClicksButtons.h"
#include "app/GridArrowKeys.h"
#include "app/KeyButton.h"
#include "app/KeyNameDialog.h"
#include "app/NameInput.h"
#include "app/NamesImportDialog.h"
#include "app/NetworkPortDialog.h"
#include "app/OpenFailure.h"
#include "app/PortChooser.h"
#include "app/PortLamp.h"
#include "app/RadioList.h"
#include "app/SendLogWindow.h"
#include "app/StatusBar.h"
#include "app/WindowLook.h"
#include "core/ControllerSession.h"
#include "core/Guarded.h"
#include "core/Reports.h"
#include "link/HexText.h"
#include "link/NetworkPortName.h"
#include "link/SerialPortError.h"
#include "settings/SettingsNames.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

constexpr int kKeyCount = ControllerSession::kKeyCount;

// The toggle's two captions, swapped by ShowPortState as the port opens and closes.
const QString kOpenCaption = QStringLiteral("打开串口");
const QString kCloseCaption = QStringLiteral("关闭串口");

// Controls are placed by absolute rectangles within their parent, not by layouts.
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

MainWindow::MainWindow(ControllerSession& session, const StartupInputs& inputs, Reports& reports,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), reports_(reports), roots_(inputs.roots) {
  // The layout comes before Subscribe, so every widget a handler touches exists when a signal
  // arrives; the last two calls show the ports and port state the session has already.
  BuildLayout(inputs);
  Subscribe();
  portChooser_->SetNetworkPorts(session_.UsedNetworkPortNames());
  ShowPortState();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildLayout(const StartupInputs& inputs) {
  setWindowTitle(QStringLiteral("红外控制器Orvix"));
  ApplyWindowLook(*this);

  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  CentreWhenShown(*this);
  enterClicks_ = new EnterClicksButtons(this);

  auto* settingsBox =
      MakeGroupBox(QStringLiteral("settingsBox"), QStringLiteral("设置"), this, {0, 0, 137, 471});
  auto* portBox = MakeGroupBox(QStringLiteral("portBox"), QStringLiteral("串口设置"), settingsBox,
                               {2, 15, 133, 90});
  auto* portLabel = new QLabel(QStringLiteral("串口："), portBox);
  portLabel->setObjectName(QStringLiteral("portLabel"));
  portLabel->setGeometry(8, 24, 36, 13);
  // A port named on the command line stays on offer at every refresh, listed or not.
  portChooser_ = new PortChooser([inputs] { return OfferedPorts(inputs); }, portBox);
  portChooser_->setObjectName(QStringLiteral("portChooser"));
  portChooser_->setGeometry(48, 20, 73, 21);
  portLamp_ = new PortLamp(portBox);
  portLamp_->setObjectName(QStringLiteral("portLamp"));
  portLamp_->setGeometry(8, 56, 25, 25);
  portToggle_ = MakeButton(QStringLiteral("portToggle"), kOpenCaption, portBox, {48, 56, 73, 25});

  channelList_ = new RadioList(QStringLiteral("IR通道选择"), settingsBox);
  channelList_->setObjectName(QStringLiteral("channelList"));
  channelList_->setGeometry(2, 105, 133, 304);
  // Filled at once from the session; ShowChannelLabels replaces the labels when they change.
  channelList_->SetItems(session_.ChannelLabels());

  auto* renameBox = MakeGroupBox(QStringLiteral("renameBox"), QStringLiteral("修改按键显示名称"),
                                 settingsBox, {2, 409, 133, 60});
  renameButton_ = MakeButton(QStringLiteral("renameButton"), QStringLiteral("确定"), renameBox,
                             {80, 22, 43, 25});
  // Nothing to rename until a key has been pressed.
  renameButton_->setEnabled(false);
  renameEdit_ = new QLineEdit(renameBox);
  renameEdit_->setObjectName(QStringLiteral("renameEdit"));
  renameEdit_->setGeometry(8, 24, 65, 21);
  LimitToStorableNames(*renameEdit_, reports_);

  keyPadBox_ = MakeGroupBox(QStringLiteral("keyPadBox"), QStringLiteral("公用红外控制代码"), this,
                            {137, 0, 816, 471});

  // The bar lies under the layout: the window grows by its height and no control moves.
  statusBar_ = new StatusBar(this);
  statusBar_->setObjectName(QStringLiteral("statusBar"));
  const int barHeight = statusBar_->sizeHint().height();
  // The bar starts at y = kLayoutHeight (471); a bar 20 pixels high makes the window 953 by 491.
  statusBar_->setGeometry(0, kLayoutHeight, 953, barHeight);
  setFixedSize(953, kLayoutHeight + barHeight);
  sendLogWindow_ = new SendLogWindow(session_, reports_, this);
  sendLogWindow_->setObjectName(QStringLiteral("sendLogWindow"));

  auto* channelMenu = new QMenu(this);
  channelMenu->setObjectName(QStringLiteral("channelMenu"));
  QAction* editChannelNames = channelMenu->addAction(QStringLiteral("红外通道名称修改"));
  editChannelNames->setObjectName(QStringLiteral("editChannelNamesAction"));
  QAction* showSendLog = channelMenu->addAction(QStringLiteral("发送记录"));
  showSendLog->setObjectName(QStringLiteral("showSendLogAction"));
  channelMenu->addSeparator();
  QAction* exportNames = channelMenu->addAction(QStringLiteral("导出名称…"));
  exportNames->setObjectName(QStringLiteral("exportNamesAction"));
  QAction* importNames = channelMenu->addAction(QStringLiteral("导入名称…"));
  importNames->setObjectName(QStringLiteral("importNamesAction"));
  // The channel list opens this menu as its popup.
  channelList_->SetPopupMenu(channelMenu);

  // Naming a key this way sends nothing: names can be prepared before a controller is attached.
  keyMenu_ = new QMenu(this);
  keyMenu_->setObjectName(QStringLiteral("keyMenu"));
  QAction* renameKey = keyMenu_->addAction(QStringLiteral("重命名…"));
  renameKey->setObjectName(QStringLiteral("renameKeyAction"));
  connect(renameKey, &QAction::triggered, this,
          [this, renameKey] { ShowKeyNameDialog(renameKey->data().toInt()); });

  enterClicks_->Add(*portToggle_);
  enterClicks_->Add(*renameButton_);
  // Each handler is wrapped by Guarded, so an exception it throws is shown through reports.
  connect(portToggle_, &QPushButton::clicked, this,
          Guarded(reports_, [this] { session_.TogglePort(); }));
  connect(renameButton_, &QPushButton::clicked, this,
          Guarded(reports_, [this] { session_.RenameCurrentKey(renameEdit_->text()); }));
  connect(channelList_, &RadioList::Click, this,
          Guarded(reports_, [this] { session_.SelectChannel(channelList_->ItemIndex()); }));
  connect(editChannelNames, &QAction::triggered, this,
          Guarded(reports_, [this] { ShowChannelNamesDialog(); }));
  connect(showSendLog, &QAction::triggered, this,
          Guarded(reports_, [this] { sendLogWindow_->ShowModeless(); }));
  connect(exportNames, &QAction::triggered, this,
          Guarded(reports_, [this] { AskAndExportNames(); }));
  connect(importNames, &QAction::triggered, this,
          Guarded(reports_, [this] { AskAndImportNames(); }));
  // The chosen name arrives as an argument, so the guard runs inside this lambda.
  connect(portChooser_, &PortChooser::Chosen, this, [this](const std::string& name) {
    RunGuarded(reports_, [&] { session_.ChoosePort(name); });
  });
  connect(portChooser_, &PortChooser::TypeRequested, this,
          Guarded(reports_, [this] { TypeNetworkPort(); }));
}

void MainWindow::Subscribe() {
  const ControllerSession* session = &session_;
  connect(session, &ControllerSession::NamesLoaded, this, &MainWindow::ShowNames);
  connect(session, &ControllerSession::ChannelLabelsChanged, this, &MainWindow::ShowChannelLabels);
  connect(session, &ControllerSession::KeyNamesChanged, this, &MainWindow::ShowKeyNames);
  connect(session, &ControllerSession::KeyNameChanged, this, [this](int n) {
    // Before the pad is built the slot is null; a name change then updates only the rename edit.
    if (KeyButton* key = keys_[static_cast<std::size_t>(n)])
      key->SetName(session_.KeyName(n));
    // A name given elsewhere (F2, an import) is what "确定" would store again.
    if (session_.CurrentKey() == n)
      renameEdit_->setText(session_.KeyName(n));
  });
  connect(session, &ControllerSession::ChannelChanged, this, &MainWindow::ShowChannel);
  connect(session, &ControllerSession::CurrentKeyChanged, this, &MainWindow::ShowCurrentKey);
  connect(session, &ControllerSession::PortChanged, this, &MainWindow::ShowPortState);
  connect(session, &ControllerSession::PortOpenFailed, this, &MainWindow::ShowOpenFailure);
  connect(session, &ControllerSession::UsedNetworkPortsChanged, this,
          [this] { portChooser_->SetNetworkPorts(session_.UsedNetworkPortNames()); });
  // Frame signals go straight to the bar and the log window, not through this window.
  connect(session, &ControllerSession::FrameSent, statusBar_, &StatusBar::ShowFrame);
  connect(session, &ControllerSession::FrameLogged, sendLogWindow_, &SendLogWindow::NoteAppended);
}

void MainWindow::Start() {
  session_.Start();
  ApplyTabOrder();
  FocusFirstControl();
}

void MainWindow::ShowChannelLabels() {
  // The selected channel stays selected, and the entries built already are kept.
  if (channelList_->Items().size() == session_.ChannelLabels().size())
    channelList_->SetItemTexts(session_.ChannelLabels());
  else
    channelList_->SetItems(session_.ChannelLabels());
}

void MainWindow::ShowNames() {
  ShowChannelLabels();
  ShowChannel(session_.Channel());
  // A null first key means the pad was never built: the first NamesLoaded builds it, and later
  // ones only rename the keys.
  if (keys_[1] == nullptr)
    BuildKeyPad();
  else
    ShowKeyNames();
}

void MainWindow::BuildKeyPad() {
  for (int row = 1; row <= 10; ++row) {
    for (int column = 1; column <= 10; ++column) {
      // Numbered row by row: row 3, column 4 is key 24.
      const int n = 10 * (row - 1) + column;
      auto* key = new KeyButton(QString::fromStdString(ByteToHex(static_cast<std::uint8_t>(n))),
                                keyPadBox_);
      keys_[static_cast<std::size_t>(n)] = key;
      key->setObjectName(QStringLiteral("key%1").arg(n));
      // Keys are 75 by 40 on an 80 by 45 pitch; key 1 sits at (8, 16) in the box and key 100 at
      // (728, 421).
      key->setGeometry(80 * column - 72, 45 * row - 29, 75, 40);
      key->SetName(session_.KeyName(n));
      key->setAutoDefault(false);
      // A child added to a parent that is already visible stays hidden until shown, so each key is
      // shown explicitly.
      key->show();
      enterClicks_->Add(*key);
      connect(key, &QPushButton::clicked, this,
              Guarded(reports_, [this, n] { session_.PressKey(n); }));
      connect(key, &KeyButton::MenuRequested, this, [this, n](const QPoint& globalPos) {
        // The menu's first item, the rename action, remembers the key, so it opens the box for the
        // key clicked on.
        keyMenu_->actions().constFirst()->setData(n);
        keyMenu_->popup(globalPos);
      });
      connect(key, &KeyButton::RenameRequested, this, [this, n] { ShowKeyNameDialog(n); });
    }
  }
  // Keys 1..100 in order, ten to a row, get arrow-key movement; the helper is owned by the key pad
  // box.
  new GridArrowKeys(std::vector<QWidget*>(keys_.begin() + 1, keys_.end()), 10, keyPadBox_);
}

void MainWindow::ShowKeyNames() {
  for (int n = 1; n <= kKeyCount; ++n) {
    if (KeyButton* key = keys_[static_cast<std::size_t>(n)])
      key->SetName(session_.KeyName(n));
  }
}

void MainWindow::ShowChannel(int k) {
  // An unchanged index needs nothing.
  if (channelList_->ItemIndex() == k)
    return;
  // The session has made the choice already: the list only shows it.
  const QSignalBlocker quiet(channelList_);
  // While the blocker lives, the list's signals are blocked, so none of them reaches SelectChannel
  // as a new choice.
  channelList_->SetItemIndex(k);
}

void MainWindow::ShowCurrentKey(int n) {
  // The edit takes the newly current key's name, and the button is enabled now that a key exists
  // to rename.
  renameEdit_->setText(session_.KeyName(n));
  renameButton_->setEnabled(true);
}

void MainWindow::ApplyTabOrder() {
  // The focus walks the channel list, the port box, the rename box, then the keys in key order.
  std::vector<QWidget*> chain;
  for (int k = 0; k < static_cast<int>(channelList_->Items().size()); ++k)
    chain.push_back(channelList_->Entry(k));
  chain.insert(chain.end(), {portChooser_, portToggle_, renameButton_, renameEdit_});
  for (int n = 1; n <= kKeyCount; ++n) {
    // Keys not yet built, as when the names had not loaded by Start, are left out of the chain.
    if (keys_[static_cast<std::size_t>(n)] != nullptr)
      chain.push_back(keys_[static_cast<std::size_t>(n)]);
  }
  // Each adjacent pair is linked: a chain a, b, c gives a to b, then b to c.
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
  const int k = channelList_->ItemIndex();
  // With no channel selected (index -1), the port chooser takes the first focus.
  QWidget* first = k >= 0 ? channelList_->Entry(k) : static_cast<QWidget*>(portChooser_);
  first->setFocus(Qt::TabFocusReason);
}

void MainWindow::ShowPortState() {
  const bool open = session_.PortOpen();
  const QString name = QString::fromStdString(session_.PortName());
  portToggle_->setText(open ? kCloseCaption : kOpenCaption);
  portLamp_->SetLit(open);
  portChooser_->ShowPortName(session_.PortName());
  const QString device = QString::fromStdString(session_.PortDevice());
  // canonicalFilePath resolves links and is empty when the device does not exist; then the device
  // path is shown as given.
  const QString target = QFileInfo(device).canonicalFilePath();
  statusBar_->ShowPort(name, target.isEmpty() ? device : target, open);
}

void MainWindow::ShowOpenFailure(const std::exception& error) {
  const QString name = QString::fromStdString(session_.PortName());
  // Only a SerialPortError gets the detailed explanation, which uses the lock-file roots; any
  // other exception shows its what() text.
  const auto* serialError = dynamic_cast<const SerialPortError*>(&error);
  if (serialError == nullptr) {
    statusBar_->ShowPortProblem(
        QStringLiteral("%1 打开失败：%2").arg(name, QString::fromUtf8(error.what())));
    return;
  }
  const QString device = QString::fromStdString(session_.PortDevice());
  statusBar_->ShowPortProblem(
      OpenFailureText(DescribeOpenFailure(name, device, *serialError, roots_)));
}

void MainWindow::TypeNetworkPort() {
  // The asking entry is not left selected: the port's entry shows while the name is asked.
  portChooser_->ShowPortName(session_.PortName());
  const std::string& current = session_.PortName();
  // The field is prefilled only when the current port is a network port; a serial port gives an
  // empty field.
  NetworkPortDialog ask(IsNetworkPortName(current) ? QString::fromStdString(current) : QString(),
                        this);
  ask.setObjectName(QStringLiteral("networkPortDialog"));
  // A cancelled box leaves the port unchanged.
  if (ask.exec() != QDialog::Accepted)
    return;
  // The chooser shows the typed name before the session is told to use it.
  portChooser_->Select(ask.Name());
  session_.ChoosePort(ask.Name());
}

void MainWindow::AskAndExportNames() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("导出名称"), QStringLiteral("名称.csv"),
                                   QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"));
  // An empty path means the save dialog was cancelled.
  if (!path.isEmpty())
    ExportNamesFile(session_, path, reports_);
}

void MainWindow::AskAndImportNames() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("导入名称"), QString(),
                                   QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"));
  if (!path.isEmpty())
    PreviewNamesImport(session_, path, reports_, this);
}

void MainWindow::ShowKeyNameDialog(int n) {
  // Each request builds a new box that deletes itself on close; open makes it window-modal and
  // returns at once, so the caller does not wait.
  auto* box = new KeyNameDialog(session_, n, reports_, this);
  box->setObjectName(QStringLiteral("keyNameDialog"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

ChannelNamesDialog& MainWindow::ChannelNames() {
  // Built at the first call and owned by this window, not parented to it; later calls return the
  // same dialog.
  if (!channelNamesDialog_)
    channelNamesDialog_ = std::make_unique<ChannelNamesDialog>(session_, reports_);
  return *channelNamesDialog_;
}

void MainWindow::ShowChannelNamesDialog() {
  ChannelNames().ShowModeless();
}
