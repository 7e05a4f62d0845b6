#include "ControllerSession.h"

#include "Frames.h"
#include "GbkText.h"
#include "Guarded.h"
#include "IniFile.h"
#include "IniFileError.h"
#include "IniSnapshot.h"
#include "NetworkPortName.h"
#include "Reports.h"
#include "SerialPort.h"
#include "SerialPortError.h"
#include "SettingsNames.h"
#include "SettingsPlace.h"
#include "StorableName.h"
#include "UsedNetworkPorts.h"

#include <QDateTime>

#include <stdexcept>

namespace {

// The byte that stands for key n (1..100) in its frame and its hint.
std::uint8_t KeyCode(int n) {
  return static_cast<std::uint8_t>(n);
}

}  // namespace

ControllerSession::ControllerSession(const StartupInputs& inputs, Reports& reports, QObject* parent)
    : QObject(parent),
      reports_(reports),
      inputs_(inputs),
      port_(std::make_unique<SerialPort>(inputs.resolvePort, inputs.roots)) {
  if (inputs.firstPort)
    port_->SetPort(*inputs.firstPort);  // still closed: only the name changes
  port_->AddConnectedListener([this](bool) { emit PortChanged(); });
  for (int c = 1; c <= kChannelCount; ++c)
    channelLabels_ << DefaultChannelLabel(c);
}

ControllerSession::~ControllerSession() = default;

void ControllerSession::Start() {
  RunGuarded(reports_, [this] {
    OpenSettings();    // the settings file, the folder Save, the names
    TogglePort();      // opens the serial port
    SelectChannel(0);  // sends channel 1's frame and loads its key names
  });
}

void ControllerSession::OpenSettings() {
  const SettingsPlace place = DefaultSettingsPlace(inputs_.executablePath);
  saveDir_ = place.saveDir;
  settingsFile_ = std::make_unique<IniFile>(place.file, place.formerFile);
  usedNetworkPorts_ = std::make_unique<UsedNetworkPorts>(*settingsFile_);
  emit UsedNetworkPortsChanged();
  PrepareSettingsPlace(place);

  const IniSnapshot settings = settingsFile_->Snapshot();
  QStringList labels;
  for (int k = 0; k < kChannelCount; ++k) {
    const QByteArray name = settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), "");
    labels << (name.isEmpty() ? DefaultChannelLabel(k + 1) : FromGbk(name));
  }
  channelLabels_ = labels;
  // The keys' first names: read while no channel is selected, an empty one shown empty.
  const QByteArray section = KeyNamesSection(channel_);
  for (int n = 1; n <= kKeyCount; ++n) {
    keyNames_[static_cast<std::size_t>(n)] =
        FromGbk(settings.ReadString(section, KeyNameEntry(n), DefaultKeyName(n).toLatin1()));
  }
  emit NamesLoaded();
}

void ControllerSession::PressKey(int n) {
  Send(Origin::kOperator, std::nullopt, std::span<const int>(&n, 1));
  currentKey_ = n;
  emit CurrentKeyChanged(n);
}

void ControllerSession::SelectChannel(int k) {
  if (k >= 0 && k < kChannelCount) {
    Send(Origin::kOperator, k, {});
    return;
  }
  channel_ = -1;
  emit ChannelChanged(channel_);
}

void ControllerSession::Send(Origin origin, std::optional<int> channel, std::span<const int> keys) {
  if (channel && (*channel < 0 || *channel >= kChannelCount))
    throw std::invalid_argument("no such channel: " + std::to_string(*channel));
  for (const int n : keys) {
    if (n < 1 || n > kKeyCount)
      throw std::invalid_argument("no such key: " + std::to_string(n));
  }
  if (channel) {
    channel_ = *channel;
    emit ChannelChanged(channel_);
    SendFrame(origin, ChannelSelectFrame(channel_), 0);
    LoadKeyNames();
  }
  for (const int n : keys)
    SendFrame(origin, KeyFrame(KeyCode(n)), n);
}

void ControllerSession::SendFrame(Origin origin, const std::string& bytes, int key) {
  SentFrame frame;
  frame.time = QDateTime::currentMSecsSinceEpoch();
  frame.port = QString::fromStdString(port_->Port());
  frame.channel = channel_;
  if (channel_ >= 0)
    frame.channelName = channelLabels_[channel_];
  frame.key = key;
  if (key > 0)
    frame.keyName = keyNames_[static_cast<std::size_t>(key)];
  frame.bytes = FrameBytes(bytes);
  frame.origin = origin;
  if (!port_->Connected()) {
    // Shown, not logged: nothing reached the line.
    frame.outcome = SentFrame::Outcome::kNotOpen;
    emit FrameSent(frame);
    throw SerialPortError(SerialStep::kPortNotOpen);
  }
  try {
    const std::int64_t written = port_->Write(bytes);
    if (written != static_cast<std::int64_t>(bytes.size()))
      frame.outcome = SentFrame::Outcome::kNotTaken;
  } catch (const SerialPortError& error) {
    frame.outcome = error.Kind() == SerialErrorKind::kLineGone ? SentFrame::Outcome::kLineGone
                                                               : SentFrame::Outcome::kFailed;
    Record(frame);
    throw;
  }
  Record(frame);
}

void ControllerSession::Record(const SentFrame& frame) {
  emit FrameSent(frame);
  sendLog_.Append(frame);
  emit FrameLogged();
}

void ControllerSession::LoadKeyNames() {
  const IniSnapshot settings = settingsFile_->Snapshot();
  const QByteArray section = KeyNamesSection(channel_);
  for (int n = 1; n <= kKeyCount; ++n) {
    const QByteArray name = settings.ReadString(section, KeyNameEntry(n), "");
    keyNames_[static_cast<std::size_t>(n)] = name.isEmpty() ? DefaultKeyName(n) : FromGbk(name);
  }
  emit KeyNamesChanged();
}

void ControllerSession::RenameCurrentKey(const QString& text) {
  if (!currentKey_)
    return;
  const std::optional<QByteArray> name = NameToGbk(text, reports_);
  if (!name)
    return;
  settingsFile_->WriteString(KeyNamesSection(channel_), KeyNameEntry(*currentKey_), *name);
  keyNames_[static_cast<std::size_t>(*currentKey_)] = text;
  emit KeyNameChanged(*currentKey_);
}

void ControllerSession::SaveChannelNames(const QStringList& names) {
  if (names.size() != kChannelCount)
    throw std::invalid_argument("eight channel names expected");
  QStringList labels;
  std::array<QByteArray, kChannelCount> stored;
  for (int k = 0; k < kChannelCount; ++k) {
    std::optional<QByteArray> name = NameToGbk(names[k], reports_);
    if (!name)
      return;
    stored[static_cast<std::size_t>(k)] = *name;
    // An empty name is stored empty, and shows as the next start shows it.
    labels << (names[k].isEmpty() ? DefaultChannelLabel(k + 1) : names[k]);
  }
  // The labels change before anything is written, so a refused write leaves them shown.
  channelLabels_ = labels;
  emit ChannelLabelsChanged();
  for (int k = 0; k < kChannelCount; ++k) {
    settingsFile_->WriteString(ChannelNamesSection(), ChannelNameEntry(k),
                               stored[static_cast<std::size_t>(k)]);
  }
}

QStringList ControllerSession::StoredChannelNames() const {
  const IniSnapshot settings = settingsFile_->Snapshot();
  QStringList names;
  for (int k = 0; k < kChannelCount; ++k)
    names << FromGbk(settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), ""));
  return names;
}

void ControllerSession::TogglePort() {
  if (port_->Connected()) {
    port_->Close();
    return;
  }
  try {
    OpenPort();
  } catch (const std::exception& error) {
    emit PortOpenFailed(error);
    reports_.ShowMessage(QStringLiteral("串口坏或者已被占用！"));
    return;
  }
  TellChannel();
}

void ControllerSession::ChoosePort(const std::string& name) {
  const bool reopen = port_->Connected() && name != port_->Port();
  if (reopen)
    port_->Close();  // when it cannot close, the port stays open on the old name
  port_->SetPort(name);
  emit PortChanged();
  if (!reopen) {
    if (port_->Connected())
      RememberNetworkPort();
    return;
  }
  try {
    OpenPort();
  } catch (const std::exception& error) {
    emit PortOpenFailed(error);
    throw;
  }
  TellChannel();
}

void ControllerSession::TellChannel() {
  // The controller behind a newly opened line has not heard which channel is shown; at start-up
  // no channel is current yet, and the next step selects one.
  if (channel_ >= 0)
    SelectChannel(channel_);
}

void ControllerSession::OpenPort() {
  port_->Open();
  RememberNetworkPort();
}

void ControllerSession::RememberNetworkPort() {
  if (usedNetworkPorts_ == nullptr || !IsNetworkPortName(port_->Port()))
    return;
  try {
    usedNetworkPorts_->Remember(port_->Port());
  } catch (const IniFileError& error) {
    // The port is open all the same, and the chooser keeps offering the name.
    reports_.ShowException(QString::fromUtf8(error.what()));
  }
  emit UsedNetworkPortsChanged();
}

const std::string& ControllerSession::PortName() const noexcept {
  return port_->Port();
}

std::string ControllerSession::PortDevice() const {
  return inputs_.resolvePort(port_->Port());
}

bool ControllerSession::PortOpen() const noexcept {
  return port_->Connected();
}

std::vector<std::string> ControllerSession::UsedNetworkPortNames() const {
  return usedNetworkPorts_ ? usedNetworkPorts_->Names() : std::vector<std::string>();
}

const QString& ControllerSession::KeyName(int n) const {
  return keyNames_.at(static_cast<std::size_t>(n));
}
