#include "link/private/NetworkLine.h"

#include "link/SerialPortError.h"
#include "link/private/ComPortSetup.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kWriteTimePerByte{100};
constexpr std::chrono::milliseconds kWriteTimeConstant{1000};
// A byte on the line: 10 bits at 9600 bits per second.
constexpr std::chrono::microseconds kLineTimePerByte{1042};
// A raw server gives no sign that it has passed the bytes on: the time it is given to.
constexpr std::chrono::milliseconds kPassOnTime{50};
// Beyond the line's own time: the device's last bits, and a server that is a little late.
constexpr std::chrono::milliseconds kLineMargin{10};
constexpr std::size_t kReadChunk = 4096;
// What the drainer reads at most while it holds the lock, so that a flood never keeps a write
// waiting for long.
constexpr std::size_t kReadTurn = 16 * kReadChunk;

Deadline Now() {
  return std::chrono::steady_clock::now();
}

// A full socket may be reported writable (room for less than our bytes) and still take nothing:
// the pause keeps the writer and the drainer from spinning on it.
void PauseWhileFull() {
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TcpSocket ConnectToAny(const std::vector<SocketAddress>& addresses, Deadline deadline) {
  std::optional<SerialPortError> last;
  for (const SocketAddress& address : addresses) {
    try {
      return TcpSocket(address, deadline);
    } catch (const SerialPortError& error) {
      last = error;
      if (Now() >= deadline)
        break;
    }
  }
  throw last ? *last : SerialPortError(SerialStep::kOpen, NetError::NameNotFound());
}

}  // namespace

NetworkLine::NetworkLine(const NetworkPortName& name, const HostLookup& lookup) {
  const Deadline deadline = Now() + kOpenTime;
  socket_ = ConnectToAny(FindAddresses(name.host, name.port, deadline, lookup), deadline);
  if (name.protocol == NetworkPortName::Protocol::kRfc2217)
    SetLine(deadline);
  drainer_ = std::thread([this] { Drain(); });
}

NetworkLine::~NetworkLine() {
  Close();
}

void NetworkLine::SendBefore(const std::string& bytes, Deadline deadline, const char* step) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    sent += socket_.Send(std::string_view(bytes).substr(sent));
    if (sent == bytes.size())
      break;
    if (Now() >= deadline || socket_.Wait(false, true, deadline) == TcpSocket::kNone)
      throw SerialPortError(step, NetError::TimedOut());
    PauseWhileFull();
  }
}

// Negotiates Telnet and sets the line; runs before the drainer starts, so it reads alone. Each turn
// ends at the deadline, however much the server sends.
void NetworkLine::SetLine(Deadline deadline) {
  telnet_.emplace();
  ComPortSetup setup;
  bool requested = false;
  SendBefore(telnet_->Start(), deadline, SerialStep::kSetCommState);
  for (;;) {
    if (telnet_->ComPortRefused())
      throw SerialPortError(SerialStep::kSetCommState, NetError::OptionRefused());
    if (telnet_->ComPortAgreed() && !requested) {
      SendBefore(ComPortSetup::Requests(), deadline, SerialStep::kSetCommState);
      requested = true;
    }
    for (const std::string& message : telnet_->TakeComPortMessages()) {
      if (requested)
        setup.Take(message);
    }
    if (setup.GetState() == ComPortSetup::State::kWrong)
      throw SerialPortError(SerialStep::kSetCommState, NetError::WrongAnswer());
    if (requested && setup.GetState() == ComPortSetup::State::kDone && telnet_->Settled()) {
      telnet_->KeepComPortMessages(false);  // nothing reads them from here on
      return;
    }
    if (Now() >= deadline || socket_.Wait(true, false, deadline) == TcpSocket::kNone)
      throw SerialPortError(SerialStep::kSetCommState, NetError::TimedOut());
    char buffer[kReadChunk];
    const TcpSocket::Received received = socket_.Receive(buffer, sizeof buffer);
    if (received.error != 0)
      throw SerialPortError(SerialStep::kOpen, received.error);
    if (received.closed)
      throw SerialPortError(SerialStep::kOpen, NetError::PeerClosed());
    const std::string replies = telnet_->Take(std::string_view(buffer, received.count));
    if (!replies.empty())
      SendBefore(replies, deadline, SerialStep::kSetCommState);
  }
}

void NetworkLine::ReadInbound() {
  char buffer[kReadChunk];
  for (std::size_t read = 0; failure_ == 0 && read < kReadTurn && Owed() < kMaxOwed;
       read += kReadChunk) {
    const TcpSocket::Received received = socket_.Receive(buffer, sizeof buffer);
    if (received.error != 0) {
      failure_ = received.error;
    } else if (received.closed) {
      failure_ = NetError::PeerClosed();
    } else if (received.count == 0) {
      return;
    } else if (telnet_) {
      queued_ += telnet_->Take(std::string_view(buffer, received.count));
    }
  }
}

std::size_t NetworkLine::SendQueued() {
  if (queued_.empty() || failure_ != 0)
    return 0;
  std::size_t sent = 0;
  try {
    sent = socket_.Send(queued_);
  } catch (const SerialPortError& error) {
    failure_ = error.Code();
    throw;
  }
  queued_.erase(0, sent);
  sentTotal_ += sent;
  return sent;
}

void NetworkLine::LockForWrite(std::unique_lock<std::mutex>& lock) {
  ++writersWaiting_;
  lock.lock();
  --writersWaiting_;
}

// Answers to the server and the rest of an escape of a write cut short: what the server is owed.
std::size_t NetworkLine::Owed() const {
  return queued_.size() - std::min(queued_.size(), writeQueued_);
}

// Reads and drops what comes, a bounded turn at a time, and sends what is queued. While more
// answers are owed than kMaxOwed it reads nothing (the server's own sending stalls), and a server
// that takes none of them for kOwedTime ends the line.
void NetworkLine::Drain() {
  std::uint64_t sentBefore = 0;
  bool owing = false;
  Deadline owingSince{};
  for (;;) {
    while (writersWaiting_.load() > 0)
      std::this_thread::yield();
    bool wantRead = true;
    bool wantWrite = false;
    bool tookNothing = false;
    Deadline until = Deadline::max();
    {
      const std::lock_guard lock(mutex_);
      ReadInbound();
      try {
        tookNothing = SendQueued() == 0;  // answers to the server's requests, or a write's rest
      } catch (const SerialPortError&) {
        // failure_ holds it for the next write
      }
      if (failure_ != 0)
        return;
      wantWrite = !queued_.empty();
      wantRead = Owed() < kMaxOwed;
      if (wantRead) {
        owing = false;
      } else if (!owing || sentTotal_ != sentBefore) {
        owing = true;  // from now, or again since the server took some
        owingSince = Now();
        sentBefore = sentTotal_;
      } else if (Now() >= owingSince + kOwedTime) {
        failure_ = NetError::TimedOut();
        return;
      }
      if (owing)
        until = owingSince + kOwedTime;
    }
    if (wantWrite && tookNothing)
      PauseWhileFull();
    if (socket_.Wait(wantRead, wantWrite, until) & TcpSocket::kWoken)
      return;
  }
}

std::int64_t NetworkLine::Write(std::string_view bytes) {
  if (bytes.empty() || !socket_.IsOpen())
    return 0;
  const Deadline deadline =
      Now() + kWriteTimePerByte * std::int64_t(bytes.size()) + kWriteTimeConstant;
  std::unique_lock lock(mutex_, std::defer_lock);
  LockForWrite(lock);
  if (failure_ != 0)
    throw SerialPortError(SerialStep::kWriteFile, failure_);
  const bool binary = !telnet_ || telnet_->SendsBinary();
  const std::string encoded = telnet_ ? TelnetSession::Encode(bytes, binary) : std::string(bytes);
  // Where ours lies in the stream: after everything queued before (answers to the server). Ours is
  // sent at once, before anything more is read.
  const std::uint64_t start = sentTotal_ + queued_.size();
  queued_ += encoded;
  writeQueued_ = encoded.size();
  struct Written {
    std::size_t& queued;
    ~Written() { queued = 0; }  // under the lock: every way out below holds it
  } written{writeQueued_};
  const auto oursSent = [&] {
    return std::size_t(
        std::min<std::uint64_t>(sentTotal_ > start ? sentTotal_ - start : 0, encoded.size()));
  };
  const auto Carry = [this](std::size_t count) {
    if (count == 0)
      return;
    lastWrite_ = Now();
    lineBusyUntil_ = std::max(lineBusyUntil_, lastWrite_) + kLineTimePerByte * std::int64_t(count);
  };
  for (;;) {
    bool tookNothing = false;
    try {
      tookNothing = SendQueued() == 0;
    } catch (const SerialPortError& error) {
      throw SerialPortError(SerialStep::kWriteFile, error.Code());
    }
    if (oursSent() == encoded.size()) {
      Carry(bytes.size());
      return std::int64_t(bytes.size());
    }
    if (Now() >= deadline)
      break;
    // The drainer may send for us meanwhile; it takes the lock only to read and send.
    lock.unlock();
    if (tookNothing)
      PauseWhileFull();
    socket_.Wait(false, true, deadline);
    LockForWrite(lock);
    if (failure_ != 0)
      throw SerialPortError(SerialStep::kWriteFile, failure_);
  }
  // Cut short: keep the end of an escape already started, so the stream stays whole, and drop the
  // rest of ours; answers queued after it stay.
  const std::size_t sent = oursSent();
  std::size_t count = sent;
  std::size_t owed = 0;
  if (telnet_) {
    const TelnetSession::Progress progress = TelnetSession::EncodedProgress(bytes, sent, binary);
    count = progress.bytes;
    owed = progress.owed;
  }
  const std::size_t at = std::size_t(start + sent - sentTotal_);  // our first unsent byte
  queued_.erase(at + owed, encoded.size() - sent - owed);
  Carry(count);
  return std::int64_t(count);
}

// Sends a request after everything written and waits for its answer: the server answers in
// order, so it has then handed the bytes to its device. Returns false when it gave no answer.
bool NetworkLine::ServerPassedOn(Deadline deadline) {
  try {
    telnet_->KeepComPortMessages(true);
    SendBefore(ComPortSetup::AskSpeed(), deadline, SerialStep::kWriteFile);
    char buffer[kReadChunk];
    while (Now() < deadline && socket_.Wait(true, false, deadline) != TcpSocket::kNone) {
      const TcpSocket::Received received = socket_.Receive(buffer, sizeof buffer);
      if (received.closed || received.error != 0)
        return false;
      telnet_->Take(std::string_view(buffer, received.count));  // nothing more is answered
      for (const std::string& message : telnet_->TakeComPortMessages()) {
        if (ComPortSetup::AnswersSpeed(message))
          return true;
      }
    }
  } catch (const SerialPortError&) {
    // the connection is gone: nothing more can reach the line
  }
  return false;
}

// The server (ser2net) discards what its device has not sent yet when the connection ends, so a
// frame written just before closing would be lost: the connection ends only once the server has
// passed the bytes on and the line has had the time to carry them.
void NetworkLine::LetLineCarry(Deadline deadline) {
  if (lastWrite_ == Deadline{} || !queued_.empty() || failure_ != 0)
    return;  // nothing written, or bytes that never left: those are dropped
  Deadline passedOn;
  if (telnet_) {
    if (!ServerPassedOn(deadline))
      return;
    passedOn = Now();
  } else {
    passedOn = std::max(Now(), lastWrite_ + kPassOnTime);
  }
  // What the line still had to carry at the last write, from when the server had it all.
  const auto queuedTime = lineBusyUntil_ - lastWrite_;
  std::this_thread::sleep_until(std::min(deadline, passedOn + queuedTime + kLineMargin));
}

void NetworkLine::Close() {
  if (drainer_.joinable()) {
    socket_.Wake();
    drainer_.join();
  }
  if (socket_.IsOpen())
    LetLineCarry(Now() + kCloseTime);
  // ser2net takes one client at a time and a new one only once it is done with the old: waiting
  // for its side of the close lets an opening right after this one succeed.
  socket_.CloseAfterServer(Now() + kCloseTime);
  lastWrite_ = {};
}
