/*
 * Turns operator and client requests into frames on the serial port, keeping the settings file,
 * the names shown and the send log in step. Every frame passes through SendRun and SendFrame,
 * which check the numbers, write to the port and hand each outcome to Record for the signal, the
 * in-memory log and the optional log file. Operator presses and selects run at once unless a
 * client's send is under way or queued; otherwise they join waiting_, which StartWaiting drains in
 * order. A client send keeps running_ set across its timer-spaced repeats and clears it in
 * EndClientSend. toldChannel_ lets a client send skip a select frame the controller has already
 * heard whole.
 */
#include "core/ControllerSession.h"

#include "core/Guarded.h"
#include "core/Reports.h"
#include "core/SendLogFile.h"
#include "core/StorableName.h"
#include "core/private/UsedNetworkPorts.h"
#include "link/Frames.h"
#include "link/NetworkPortName.h"
#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "settings/GbkText.h"
#include "settings/IniFile.h"
#include "settings/IniFileError.h"
#include "settings/IniSnapshot.h"
#include "settings/SettingsNames.h"
#include "settings/SettingsPlace.h"

#include <QDateTime>
#include <QTimer>

#include <stdexcept>

namespace {

// The byte that stands for key n (1..100) in its frame and its hint.
std::uint8_t KeyCode(int n) {
  // SendRun checks 1..100 before this is called, so the cast never truncates; key 7's frame
  // carries byte 7.
  return static_cast<std::uint8_t>(n);
}

// Why a client's send ended when the controller did not take a frame.
QString NotTakenText() {
  return QStringLiteral("the controller took no frame within the write time limit");
}

}  // namespace

ControllerSession::ControllerSession(const StartupInputs& inputs, Reports& reports, QObject* parent)
    : QObject(parent),
      reports_(reports),
      inputs_(inputs),
      port_(std::make_unique<SerialPort>(inputs.resolvePort, inputs.roots)) {
  if (inputs.firstPort)
    port_->SetPort(*inputs.firstPort);  // still closed: only the name changes
  // Every open or close resets toldChannel_, so after a reopen the next client send includes its
  // select frame again.
  port_->AddConnectedListener([this](bool) {
    toldChannel_ = -1;  // a line opened or closed has not heard a channel
    emit PortChanged();
  });
  // Eight default labels exist from the start, so SendFrame can index channelLabels_ before
  // OpenSettings has loaded the stored ones.
  for (int c = 1; c <= kChannelCount; ++c)
    channelLabels_ << DefaultChannelLabel(c);
}

ControllerSession::~ControllerSession() = default;

void ControllerSession::Start() {
  // TogglePort catches an open failure itself, so SelectChannel(0) still runs; channel 1's frame
  // is then logged as not open before its error ends the sequence.
  RunGuarded(reports_, [this] {
    OpenSettings();    // the settings file, the folder Save, the names
    TogglePort();      // opens the serial port
    SelectChannel(0);  // sends channel 1's frame and loads its key names
  });
}

void ControllerSession::OpenSettings() {
  SettingsPlace place;
  if (inputs_.settingsFile) {
    place.file = *inputs_.settingsFile;
    // An explicit settings file puts Save beside it and leaves the rest of place at its defaults.
    place.saveDir = place.file.parent_path() / "Save";
  } else {
    place = DefaultSettingsPlace(inputs_.executablePath);
  }
  saveDir_ = place.saveDir;
  settingsFile_ = std::make_unique<IniFile>(place.file, place.formerFile);
  // Built right after the settings file it reads from; the signal lets front ends refill their
  // port lists.
  usedNetworkPorts_ = std::make_unique<UsedNetworkPorts>(*settingsFile_);
  emit UsedNetworkPortsChanged();
  PrepareSettingsPlace(place);

  LoadChannelLabels();
  const IniSnapshot settings = settingsFile_->Snapshot();
  // The keys' first names: read while no channel is selected, an empty one shown empty.
  const QByteArray section = KeyNamesSection(channel_);
  GbkDecoder gbk;
  for (int n = 1; n <= kKeyCount; ++n) {
    keyNames_[static_cast<std::size_t>(n)] =
        gbk.Decode(settings.ReadString(section, KeyNameEntry(n), DefaultKeyName(n).toLatin1()));
  }
  emit NamesLoaded();
  // Comes after the names, so a log file that cannot be opened is shown without stopping them
  // loading.
  OpenRememberedLogFile();
}

void ControllerSession::OpenRememberedLogFile() {
  const QByteArray path = settingsFile_->ReadString(SendLogSection(), SendLogFileEntry(), "");
  if (path.isEmpty())
    return;
  try {
    // The path is stored as GBK bytes; on failure the message is shown, logFile_ stays null and
    // LogFileChanged still fires.
    logFile_ = std::make_unique<SendLogFile>(FromGbk(path));
  } catch (const std::runtime_error& error) {
    reports_.ShowMessage(QString::fromStdString(error.what()));
  }
  emit LogFileChanged();
}

bool ControllerSession::SetLogFile(const QString& path) {
  // An empty path stores an empty value, which OpenRememberedLogFile reads as no file; a name GBK
  // cannot write stops here with nothing changed.
  const std::optional<QByteArray> stored =
      path.isEmpty() ? std::optional<QByteArray>(QByteArray()) : NameToGbk(path, reports_);
  if (!stored)
    return false;
  // Opened before the setting is written, so an open failure throws with both the setting and
  // logFile_ untouched; a refused write also drops the new file and keeps the old one.
  std::unique_ptr<SendLogFile> file =
      path.isEmpty() ? nullptr : std::make_unique<SendLogFile>(path);
  settingsFile_->WriteString(SendLogSection(), SendLogFileEntry(), *stored);
  logFile_ = std::move(file);
  emit LogFileChanged();
  return true;
}

QString ControllerSession::LogFilePath() const {
  return logFile_ ? logFile_->Path() : QString();
}

void ControllerSession::PressKey(int n) {
  if (Busy()) {
    // Deferred work runs under RunGuarded because its caller has already returned and cannot catch
    // the error.
    Enqueue([this, n] { RunGuarded(reports_, [this, n] { PressKeyNow(n); }); });
    return;
  }
  PressKeyNow(n);
}

void ControllerSession::PressKeyNow(int n) {
  // Send throws on failure, so currentKey_ changes only if no exception occurred; a frame written
  // short still returns normally, and n then becomes current.
  Send(Origin::kOperator, std::nullopt, std::span<const int>(&n, 1));
  currentKey_ = n;
  emit CurrentKeyChanged(n);
}

void ControllerSession::SelectChannel(int k) {
  if (Busy()) {
    Enqueue([this, k] { RunGuarded(reports_, [this, k] { SelectChannelNow(k); }); });
    return;
  }
  SelectChannelNow(k);
}

void ControllerSession::SelectChannelNow(int k) {
  // Any other value, including -1, clears the channel without sending; 0..7 go through Send, which
  // sets channel_ and emits.
  if (k >= 0 && k < kChannelCount) {
    Send(Origin::kOperator, k, {});
    return;
  }
  channel_ = -1;
  emit ChannelChanged(channel_);
}

void ControllerSession::SendForClient(const ClientSend& send, ClientSendDone done) {
  // Checked before queuing, so a bad request throws to this caller and not inside a later queued
  // start.
  if (send.channel < 0 || send.channel >= kChannelCount)
    throw std::invalid_argument("no such channel: " + std::to_string(send.channel));
  if (send.key < 1 || send.key > kKeyCount)
    throw std::invalid_argument("no such key: " + std::to_string(send.key));
  Enqueue([this, send, done = std::move(done)] { StartClientSend(send, done); });
}

void ControllerSession::Enqueue(std::function<void()> start) {
  waiting_.push_back(std::move(start));
  if (!running_)
    StartWaiting();
}

void ControllerSession::StartWaiting() {
  // A start that goes on later sets running_; the rest wait for its end.
  while (!running_ && !waiting_.empty()) {
    const std::function<void()> start = std::move(waiting_.front());
    waiting_.pop_front();
    // Operator starts finish before returning, so the loop continues; a client start leaves
    // running_ set, which stops the loop.
    start();
  }
}

void ControllerSession::StartClientSend(const ClientSend& send, const ClientSendDone& done) {
  // Set before anything is sent, so operator frames arriving during the repeats queue up instead
  // of slipping in between.
  running_ = true;
  // The controller stays on the channel it was last told; a second select frame would only cost
  // the line time.
  const std::optional<int> select =
      toldChannel_ == send.channel ? std::nullopt : std::optional<int>(send.channel);
  // Failures end through done instead of throwing, since this may run from a queue drain or timer
  // where no caller can catch.
  try {
    if (!SendRun(Origin::kClient, send.client, select, std::span<const int>(&send.key, 1))) {
      EndClientSend(done, NotTakenText());
      return;
    }
  } catch (const std::exception& error) {
    EndClientSend(done, QString::fromUtf8(error.what()));
    return;
  }
  // With frames 3, one key frame has gone out and RepeatClientKey receives left 2, giving two more
  // frames, each interval apart.
  if (send.frames <= 1) {
    EndClientSend(done, {});
    return;
  }
  RepeatClientKey(send, send.frames - 1, done);
}

void ControllerSession::RepeatClientKey(const ClientSend& send, int left,
                                        const ClientSendDone& done) {
  // The timer is bound to this, so a session destroyed first cancels it and done is never called.
  QTimer::singleShot(send.interval, this, [this, send, left, done] {
    try {
      // Repeats send no select frame; running_ has kept other queued sends off the line since the
      // first frame.
      if (!SendRun(Origin::kClient, send.client, std::nullopt,
                   std::span<const int>(&send.key, 1))) {
        EndClientSend(done, NotTakenText());
        return;
      }
    } catch (const std::exception& error) {
      EndClientSend(done, QString::fromUtf8(error.what()));
      return;
    }
    if (left <= 1) {
      EndClientSend(done, {});
      return;
    }
    RepeatClientKey(send, left - 1, done);
  });
}

void ControllerSession::EndClientSend(const ClientSendDone& done, const QString& failure) {
  // Cleared before done runs, so a send that done requests can start at once instead of waiting.
  running_ = false;
  done(failure);
  // Later, not from inside this send's own call chain: the caller may still be sending.
  if (!waiting_.empty())
    QTimer::singleShot(0, this, [this] { StartWaiting(); });
}

void ControllerSession::Send(Origin origin, std::optional<int> channel, std::span<const int> keys) {
  SendRun(origin, QString(), channel, keys);
}

bool ControllerSession::SendRun(Origin origin, const QString& client, std::optional<int> channel,
                                std::span<const int> keys) {
  // Every number is checked before any frame is written, so a bad key leaves nothing sent.
  if (channel && (*channel < 0 || *channel >= kChannelCount))
    throw std::invalid_argument("no such channel: " + std::to_string(*channel));
  for (const int n : keys) {
    if (n < 1 || n > kKeyCount)
      throw std::invalid_argument("no such key: " + std::to_string(n));
  }
  if (channel) {
    channel_ = *channel;
    emit ChannelChanged(channel_);
    toldChannel_ = -1;  // until the frame is out whole
    if (!SendFrame(origin, client, ChannelSelectFrame(channel_), 0)) {
      // Key names load even on failure, so the names shown match channel_, which has already
      // changed.
      LoadKeyNames();
      return false;  // a key after it could reach another channel
    }
    toldChannel_ = channel_;
    LoadKeyNames();
  }
  for (const int n : keys) {
    // Key 0 is passed for select frames; real keys start at 1.
    if (!SendFrame(origin, client, KeyFrame(KeyCode(n)), n))
      return false;
  }
  return true;
}

bool ControllerSession::SendFrame(Origin origin, const QString& client, const std::string& bytes,
                                  int key) {
  SentFrame frame;
  // All fields are filled before the port is checked, so a not-open record carries the same detail
  // as a sent one.
  frame.time = QDateTime::currentMSecsSinceEpoch();
  frame.port = QString::fromStdString(port_->Port());
  frame.channel = channel_;
  // A channel of -1 leaves channelName empty; key 0 marks a select frame and leaves keyName empty.
  if (channel_ >= 0)
    frame.channelName = channelLabels_[channel_];
  frame.key = key;
  if (key > 0)
    frame.keyName = keyNames_[static_cast<std::size_t>(key)];
  frame.bytes = FrameBytes(bytes);
  frame.origin = origin;
  frame.client = client;
  if (!port_->Connected()) {
    // Logged all the same: the log answers "what did I press", sent or not.
    frame.outcome = SentFrame::Outcome::kNotOpen;
    Record(frame);
    throw SerialPortError(SerialStep::kPortNotOpen);
  }
  try {
    const std::int64_t written = port_->Write(bytes);
    // A short write is recorded as kNotTaken and reported through the return value, not by
    // throwing.
    if (written != static_cast<std::int64_t>(bytes.size()))
      frame.outcome = SentFrame::Outcome::kNotTaken;
  } catch (const SerialPortError& error) {
    // Only a vanished line is told apart; every other port error is logged as kFailed.
    frame.outcome = error.Kind() == SerialErrorKind::kLineGone ? SentFrame::Outcome::kLineGone
                                                               : SentFrame::Outcome::kFailed;
    Record(frame);
    // The failure is recorded first, then passed on to the caller unchanged.
    throw;
  }
  Record(frame);
  return frame.outcome == SentFrame::Outcome::kSent;
}

void ControllerSession::Record(const SentFrame& frame) {
  // FrameLogged comes last, so listeners that read Log() already see this frame.
  emit FrameSent(frame);
  sendLog_.Append(frame);
  if (logFile_) {
    try {
      logFile_->Append(frame);
    } catch (const std::runtime_error& error) {
      // Given up for this run, said once; the file stays remembered for the next.
      logFile_.reset();
      emit LogFileChanged();
      reports_.ShowMessage(QString::fromStdString(error.what()));
    }
  }
  emit FrameLogged();
}

void ControllerSession::LoadChannelLabels() {
  const IniSnapshot settings = settingsFile_->Snapshot();
  QStringList labels;
  GbkDecoder gbk;
  for (int k = 0; k < kChannelCount; ++k) {
    const QByteArray name = settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), "");
    // A missing or empty name falls back to the default label numbered from 1: index 0 shows
    // DefaultChannelLabel(1).
    labels << (name.isEmpty() ? DefaultChannelLabel(k + 1) : gbk.Decode(name));
  }
  // Built locally and assigned once, so channelLabels_ always holds exactly eight entries.
  channelLabels_ = labels;
}

QByteArray ControllerSession::ExportNames() const {
  return NamesCsv(settingsFile_->Snapshot());
}

std::vector<NameChange> ControllerSession::NamesImportChanges(const QByteArray& csv) const {
  return NamesChanges(settingsFile_->Snapshot(), ParseNamesCsv(csv));
}

void ControllerSession::ImportNames(const std::vector<NameChange>& changes) {
  // Stored first; if StoreNames throws, the labels and key names shown stay as they were.
  StoreNames(*settingsFile_, changes);
  LoadChannelLabels();
  emit ChannelLabelsChanged();
  // With no channel current, the start-up key names shown are left alone.
  if (channel_ >= 0)
    LoadKeyNames();
}

void ControllerSession::LoadKeyNames() {
  const IniSnapshot settings = settingsFile_->Snapshot();
  const QByteArray section = KeyNamesSection(channel_);
  GbkDecoder gbk;
  for (int n = 1; n <= kKeyCount; ++n) {
    const QByteArray name = settings.ReadString(section, KeyNameEntry(n), "");
    // Here any empty result becomes DefaultKeyName(n).
    keyNames_[static_cast<std::size_t>(n)] = name.isEmpty() ? DefaultKeyName(n) : gbk.Decode(name);
  }
  emit KeyNamesChanged();
}

void ControllerSession::RenameCurrentKey(const QString& text) {
  if (currentKey_)
    RenameKey(*currentKey_, text);
}

bool ControllerSession::RenameKey(int n, const QString& text) {
  if (n < 1 || n > kKeyCount)
    throw std::invalid_argument("no such key: " + std::to_string(n));
  const std::optional<QByteArray> name = NameToGbk(text, reports_);
  if (!name)
    return false;
  // Written under channel_, which is the no-channel section while channel_ is -1; the write comes
  // before the name is shown, so a refusal leaves the display unchanged.
  settingsFile_->WriteString(KeyNamesSection(channel_), KeyNameEntry(n), *name);
  keyNames_[static_cast<std::size_t>(n)] = text;
  emit KeyNameChanged(n);
  return true;
}

void ControllerSession::SaveChannelNames(const QStringList& names) {
  if (names.size() != kChannelCount)
    throw std::invalid_argument("eight channel names expected");
  QStringList labels;
  std::array<QByteArray, kChannelCount> stored;
  for (int k = 0; k < kChannelCount; ++k) {
    // Every name is converted before anything changes, so a single name GBK cannot write leaves
    // both the labels and the file untouched.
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
  // Written one entry at a time, so a refusal partway keeps the entries already written.
  for (int k = 0; k < kChannelCount; ++k) {
    settingsFile_->WriteString(ChannelNamesSection(), ChannelNameEntry(k),
                               stored[static_cast<std::size_t>(k)]);
  }
}

QStringList ControllerSession::StoredChannelNames() const {
  const IniSnapshot settings = settingsFile_->Snapshot();
  QStringList names;
  GbkDecoder gbk;
  for (int k = 0; k < kChannelCount; ++k)
    names << gbk.Decode(settings.ReadString(ChannelNamesSection(), ChannelNameEntry(k), ""));
  return names;
}

void ControllerSession::TogglePort() {
  if (port_->Connected()) {
    // The connected listener emits PortChanged and resets toldChannel_.
    port_->Close();
    return;
  }
  try {
    OpenPort();
  } catch (const std::exception& error) {
    // An open failure is signalled and shown, not thrown, and the channel is not told.
    emit PortOpenFailed(error);
    reports_.ShowMessage(QStringLiteral("串口坏或者已被占用！"));
    return;
  }
  // Only after a successful open, so the controller on the fresh line hears the current channel.
  TellChannel();
}

void ControllerSession::ChoosePort(const std::string& name) {
  // A reopen happens only while open on a different name; the same name, or any name while closed,
  // only changes the name.
  const bool reopen = port_->Connected() && name != port_->Port();
  if (reopen)
    port_->Close();  // when it cannot close, the port stays open on the old name
  port_->SetPort(name);
  emit PortChanged();
  if (!reopen) {
    // Same name while open: the name is still passed to the used list.
    if (port_->Connected())
      RememberNetworkPort();
    return;
  }
  try {
    OpenPort();
  } catch (const std::exception& error) {
    emit PortOpenFailed(error);
    // Passed on after the signal, so the caller also sees why the reopening failed.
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
  // Before OpenSettings no list exists, and names that are not network ports are never kept.
  if (usedNetworkPorts_ == nullptr || !IsNetworkPortName(port_->Port()))
    return;
  try {
    usedNetworkPorts_->Remember(port_->Port());
  } catch (const IniFileError& error) {
    // The port is open all the same, and the chooser keeps offering the name.
    reports_.ShowException(QString::fromUtf8(error.what()));
  }
  // Emitted even after a failed Remember, so front ends refresh either way.
  emit UsedNetworkPortsChanged();
}

const std::string& ControllerSession::PortName() const noexcept {
  return port_->Port();
}

std::string ControllerSession::PortDevice() const {
  // Resolved fresh on each call through the resolver given at start-up.
  return inputs_.resolvePort(port_->Port());
}

bool ControllerSession::PortOpen() const noexcept {
  return port_->Connected();
}

std::vector<std::string> ControllerSession::UsedNetworkPortNames() const {
  return usedNetworkPorts_ ? usedNetworkPorts_->Names() : std::vector<std::string>();
}

const QString& ControllerSession::KeyName(int n) const {
  // at throws std::out_of_range outside 0..100; index 0 gives the unused empty entry.
  return keyNames_.at(static_cast<std::size_t>(n));
}
