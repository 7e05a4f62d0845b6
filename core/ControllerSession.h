#pragma once

#include "core/NamesCsv.h"
#include "core/SendLog.h"
#include "core/SentFrame.h"
#include "core/StartupInputs.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class IniFile;
class Reports;
class SendLogFile;
class SerialPort;
class UsedNetworkPorts;

// The controller's state and its rules, shared by every front end: the port, the settings file,
// the channel and key names shown, the current channel and key, and the send log. Front ends call
// it and follow its signals; errors of its own rules go to one Reports, the others are thrown to
// the caller. Everything runs on one thread, one call at a time.
class ControllerSession : public QObject {
  Q_OBJECT

 public:
  // Number of keys on the pad, and of channels.
  static constexpr int kKeyCount = 100;
  static constexpr int kChannelCount = 8;

  using Origin = FrameOrigin;

  // A client's command: one key repeated on a channel.
  struct ClientSend {
    QString client;                         // who asked, as its server names it ("lirc unix#3")
    int channel = 0;                        // 0..7
    int key = 1;                            // 1..100
    int frames = 1;                         // key frames, 1 or more
    std::chrono::milliseconds interval{0};  // from one key frame to the next
  };
  // Called once a client's send has ended: failure is empty when every frame went out, else why
  // not.
  using ClientSendDone = std::function<void(const QString& failure)>;

  // A closed port named after inputs (COM1 unless inputs name another), no settings file yet, no
  // channel and no key; reports must outlive the session. Never throws.
  ControllerSession(const StartupInputs& inputs, Reports& reports, QObject* parent = nullptr);
  ~ControllerSession() override;

  // Runs the start-up sequence: OpenSettings, TogglePort, SelectChannel(0). An error ends it at
  // its step and is shown in the standard error box. Never throws.
  void Start();
  // Works out the settings place, opens the settings file, creates the folder "Save" when missing,
  // then loads the channel names and the keys' first names (NamesLoaded). Throws IniFileError or
  // std::filesystem::filesystem_error when the place cannot be prepared.
  void OpenSettings();

  // Sends key n's frame (n = 1..100), then makes n the current key. Throws SerialPortError when
  // the frame cannot be sent ("Port Not Open" while closed); the current key stays. While a
  // client's send is under way it waits behind it, and an error then goes to the error box.
  void PressKey(int n);
  // Makes k (0..7, or -1 for none) the current channel; for 0..7 sends its channel-select frame,
  // then loads its key names. Throws SerialPortError when the frame cannot be sent: the channel
  // stays current, its key names are not loaded. Waits behind a client's send as PressKey does.
  void SelectChannel(int k);
  // Queues send behind the client sends and waiting operator frames before it, then sends, with
  // no other frame of this session in between, channel's select frame when the controller is not
  // on it and send.frames key frames send.interval apart (timers: the thread stays free). Calls
  // done once, on this thread, when the frames are out or one failed; never when the session
  // ends first. Throws std::invalid_argument for a channel or key out of range.
  void SendForClient(const ClientSend& send, ClientSendDone done);
  // Returns whether a client's send is under way or sends wait (operator frames then wait too).
  // Never throws.
  bool Busy() const noexcept { return running_ || !waiting_.empty(); }
  // Sends, as one run that no other send comes between, the channel-select frame of channel (when
  // given; it becomes the current channel first and its key names are loaded once it is sent) and
  // then the frames of keys in order; each frame goes to the send log. Throws SerialPortError at
  // the first frame that cannot be sent; the frames after it, or after one the controller did not
  // take whole, are not sent.
  void Send(Origin origin, std::optional<int> channel, std::span<const int> keys);
  // Stores text as the current key's name on the current channel and shows it; nothing while no
  // key is current, or (with the plain box) when text holds a character GBK cannot write. Throws
  // IniFileError when the settings file refuses the write; the name shown stays.
  void RenameCurrentKey(const QString& text);
  // Stores text as key n's name (n = 1..100) on the current channel and shows it, sending nothing
  // and leaving the current key; returns false, storing nothing, when text holds a character GBK
  // cannot write (the plain box tells). Throws std::invalid_argument for n out of range,
  // IniFileError when the settings file refuses the write (the name shown stays).
  bool RenameKey(int n, const QString& text);
  // Shows the eight names at once (an empty one as its channel's default label) and stores them as
  // given under "0".."7"; the current channel stays. Nothing when a name holds a character GBK
  // cannot write (the plain box tells). Throws IniFileError at the first write refused.
  void SaveChannelNames(const QStringList& names);
  // Returns the stored channel names, "" for a channel without one. Never throws.
  QStringList StoredChannelNames() const;

  // Returns every stored name (8 channel names, 800 key names) as key-map CSV (NamesCsv). Never
  // throws but for lack of memory.
  QByteArray ExportNames() const;
  // Returns the changes that importing the key-map CSV csv would make. Throws NamesCsvError for a
  // file it refuses, with the line at fault.
  std::vector<NameChange> NamesImportChanges(const QByteArray& csv) const;
  // Stores every change in one replacement of the settings file, then shows the channel labels and
  // the current channel's key names anew; sends nothing. Throws IniFileError when the file refuses
  // the write: nothing is stored then.
  void ImportNames(const std::vector<NameChange>& changes);

  // Appends every frame logged from now on, in this run and later ones, to the CSV file at path
  // (remembered in the settings file); an empty path stops that and forgets the file. Returns
  // false, changing nothing, when path holds a character GBK cannot write (the plain box tells).
  // Throws std::runtime_error when the file cannot be opened, IniFileError when the settings file
  // refuses to remember it; nothing changes then.
  bool SetLogFile(const QString& path);
  // Returns the CSV file frames are appended to; empty while none.
  QString LogFilePath() const;

  // Opens the port while closed (any failure: the plain box "串口坏或者已被占用！", the port stays
  // closed) and sends the current channel's frame, if any, on it; closes it while open. Throws
  // SerialPortError when closing fails, or when that frame cannot be sent (the port stays open).
  void TogglePort();
  // Sets the port name to name (an open port is closed and reopened on it, and told the current
  // channel). Throws SerialPortError when the reopening fails (the port is then closed on the new
  // name), or when the channel's frame cannot be sent.
  void ChoosePort(const std::string& name);

  // Returns the port name. Never throws.
  const std::string& PortName() const noexcept;
  // Returns the device the port name stands for (empty for a network name it cannot map). Never
  // throws but for lack of memory.
  std::string PortDevice() const;
  // Returns whether the port is open. Never throws.
  bool PortOpen() const noexcept;
  // Returns the network ports that opened, most recent first; none before OpenSettings. Never
  // throws but for lack of memory.
  std::vector<std::string> UsedNetworkPortNames() const;

  // Returns the current channel index, -1 for none.
  int Channel() const noexcept { return channel_; }
  // Returns the last key whose frame was sent, none before the first.
  std::optional<int> CurrentKey() const noexcept { return currentKey_; }
  // Returns the eight channel labels shown (stored name or default label).
  const QStringList& ChannelLabels() const noexcept { return channelLabels_; }
  // Returns the name shown on key n (1..100); empty before the names are loaded.
  const QString& KeyName(int n) const;
  // Returns every frame sent or refused in this run (the newest SendLog::kCapacity).
  const SendLog& Log() const noexcept { return sendLog_; }
  // Returns the settings file; null until OpenSettings has opened it.
  IniFile* Settings() const noexcept { return settingsFile_.get(); }
  // Returns the folder "Save" beside the settings file; empty until OpenSettings.
  const std::filesystem::path& SaveDir() const noexcept { return saveDir_; }

 signals:
  // The channel labels and the keys' first names were loaded (once, at start-up).
  void NamesLoaded();
  // The channel labels changed (the names dialog saved).
  void ChannelLabelsChanged();
  // Every key's name changed (a channel's key names were loaded).
  void KeyNamesChanged();
  // Key n's name changed (a rename).
  void KeyNameChanged(int n);
  // The current channel changed to k (-1 for none).
  void ChannelChanged(int k);
  // Key n became the current key (its frame was sent).
  void CurrentKeyChanged(int n);
  // The port opened or closed, or its name changed.
  void PortChanged();
  // Opening the port failed with error; PortChanged has told the port's state already.
  void PortOpenFailed(const std::exception& error);
  // The list of network ports used changed.
  void UsedNetworkPortsChanged();
  // A frame was sent, or could not be (also while the port is closed).
  void FrameSent(const SentFrame& frame);
  // The send log grew by one frame.
  void FrameLogged();
  // The CSV file the frames are appended to changed, or was given up after a failed write.
  void LogFileChanged();

 private:
  // Returns whether every frame was written whole.
  bool SendRun(Origin origin, const QString& client, std::optional<int> channel,
               std::span<const int> keys);
  // Returns whether the frame was written whole.
  bool SendFrame(Origin origin, const QString& client, const std::string& bytes, int key);
  // Runs start now when nothing is under way, else once what is under way and queued before it
  // has ended.
  void Enqueue(std::function<void()> start);
  void StartWaiting();
  void StartClientSend(const ClientSend& send, const ClientSendDone& done);
  void RepeatClientKey(const ClientSend& send, int left, const ClientSendDone& done);
  void EndClientSend(const ClientSendDone& done, const QString& failure);
  void PressKeyNow(int n);
  void SelectChannelNow(int k);
  void Record(const SentFrame& frame);
  void LoadKeyNames();
  void LoadChannelLabels();
  // Opens the log file the settings file remembers; a failure is shown, and the run goes on.
  void OpenRememberedLogFile();
  // The one place where the port is opened. Throws what SerialPort::Open throws.
  void OpenPort();
  // Sends the current channel's frame after an opening; nothing while none is current.
  void TellChannel();
  void RememberNetworkPort();

  Reports& reports_;
  StartupInputs inputs_;
  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<IniFile> settingsFile_;
  std::unique_ptr<UsedNetworkPorts> usedNetworkPorts_;
  std::filesystem::path saveDir_;
  int channel_ = -1;
  // The channel the controller was last told whole on the open line; -1 when not known.
  int toldChannel_ = -1;
  std::optional<int> currentKey_;
  QStringList channelLabels_;
  std::array<QString, kKeyCount + 1> keyNames_;  // by key number; index 0 unused
  SendLog sendLog_;
  std::unique_ptr<SendLogFile> logFile_;       // null while frames go to no file
  bool running_ = false;                       // a client's send is under way
  std::deque<std::function<void()>> waiting_;  // sends to start after it, in order
};
