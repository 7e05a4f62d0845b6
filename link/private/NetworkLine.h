#pragma once

#include "link/NetworkPortName.h"
#include "link/private/HostLookup.h"
#include "link/private/PortLine.h"
#include "link/private/TcpSocket.h"
#include "link/private/TelnetSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// A serial port on a server in the network, as a PortLine: raw TCP, or Telnet with the
// COM-PORT-OPTION (RFC 2217) setting the line as a local port's. It only sends; one thread of its
// own reads and drops what the server sends (and answers its Telnet requests), so the server
// never blocks on a full connection.
class NetworkLine : public PortLine {
 public:
  // The longest that opening takes: as long as one frame's write may (100 ms x 8 + 1000 ms).
  static constexpr std::chrono::milliseconds kOpenTime{1800};
  // The longest that closing waits for the server to pass on what was written and for the line to
  // carry it, and then again for the server to end its side.
  static constexpr std::chrono::milliseconds kCloseTime{500};
  // The most answers owed to the server that are kept: beyond it nothing more is read.
  static constexpr std::size_t kMaxOwed = 4096;
  // How long a server may take none of kMaxOwed answers owed to it before the line counts as dead.
  static constexpr std::chrono::milliseconds kOwedTime{5000};

  // Connects to name's server, trying its addresses in turn, and for RFC 2217 sets the line, all
  // within kOpenTime. Throws SerialPortError "Unable to open com port" with the system's code
  // (ECONNREFUSED, EHOSTUNREACH, NetError::NameNotFound, NetError::TimedOut, ...), or "SetCommState
  // function failed" with NetError::OptionRefused (no COM-PORT-OPTION), NetError::WrongAnswer (a
  // setting answered otherwise) or NetError::TimedOut (answers missing).
  explicit NetworkLine(const NetworkPortName& name, const HostLookup& lookup = LookUpHost);
  // Closes the connection as Close does. Never throws.
  ~NetworkLine() override;
  NetworkLine(const NetworkLine&) = delete;
  NetworkLine& operator=(const NetworkLine&) = delete;

  // Stops reading and closes the connection, dropping bytes that have not left yet; bytes that did
  // are first given the time to reach the line (the server drops what its device has not sent once
  // the connection ends). Within 2 x kCloseTime. Never throws.
  void Close() override;

  // Waits until the connection has room, then hands it the bytes (a frame is taken whole or not
  // at all), within 100 ms per byte + 1000 ms; returns the count taken, fewer when the server
  // takes nothing in that time. Throws SerialPortError "WriteFile function failed" with the
  // system's code when the connection has failed, NetError::PeerClosed when the server closed it,
  // NetError::TimedOut when the server took none of the answers owed to it for kOwedTime.
  std::int64_t Write(std::string_view bytes) override;

 private:
  void SetLine(Deadline deadline);
  void SendBefore(const std::string& bytes, Deadline deadline, const char* step);
  void ReadInbound();        // under mutex_
  std::size_t SendQueued();  // under mutex_
  void Drain();
  void LockForWrite(std::unique_lock<std::mutex>& lock);
  void LetLineCarry(Deadline deadline);
  bool ServerPassedOn(Deadline deadline);
  std::size_t Owed() const;  // under mutex_

  TcpSocket socket_;
  std::optional<TelnetSession> telnet_;  // RFC 2217 only
  std::mutex mutex_;
  std::string queued_;           // bytes of the stream that the socket has not taken yet
  std::uint64_t sentTotal_ = 0;  // bytes of the stream the socket took
  int failure_ = 0;       // the code of a connection seen failing or closed, 0 while it works
  Deadline lastWrite_{};  // when the socket last took bytes of a write
  Deadline
      lineBusyUntil_{};  // when the line has carried them, had the server passed them on at once
  std::size_t writeQueued_ = 0;         // the bytes of the write under way, counted in queued_
  std::atomic<int> writersWaiting_{0};  // writers waiting for mutex_: the drainer lets them first
  std::thread drainer_;
};
