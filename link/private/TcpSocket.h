#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A point in time that a blocking step must not pass.
using Deadline = std::chrono::steady_clock::time_point;

// One address of a host with its port, as the system's socket calls take it.
struct SocketAddress {
  std::array<unsigned char, 128> bytes{};  // a sockaddr_in or sockaddr_in6
  int length = 0;
};

// What a lookup of a host name found: its addresses, or the error code to report (> 0).
struct LookupResult {
  std::vector<SocketAddress> addresses;
  int error = 0;
};

// The system's error codes for what the network line reports beyond the socket calls' own.
namespace NetError {
// A step that did not end before its deadline (ETIMEDOUT).
int TimedOut() noexcept;
// A host name that names no address (ENXIO, "No such device or address").
int NameNotFound() noexcept;
// A server whose answer differs from the request (EPROTO).
int WrongAnswer() noexcept;
// A server that refuses the COM-PORT-OPTION (EPROTONOSUPPORT).
int OptionRefused() noexcept;
// A server that closed the connection (ECONNRESET).
int PeerClosed() noexcept;
// An ill-formed network port name (EINVAL).
int BadName() noexcept;
}  // namespace NetError

// Returns host's addresses for port through the system's resolver; numericOnly asks no name
// service (a numeric address or nothing, at once). Blocks while the name service answers. Never
// throws but for lack of memory.
LookupResult LookUpHost(const std::string& host, std::uint16_t port, bool numericOnly);

// Returns the loopback addresses 127.0.0.1 and ::1 with port. Never throws but for lack of memory.
std::vector<SocketAddress> LoopbackAddresses(std::uint16_t port);

// A connected TCP socket that never blocks, without Nagle's delay and with a small send buffer
// (like the 1024-byte output queue of a local port), so that a server that takes nothing stops our
// writes after a few kilobytes instead of holding megabytes of old frames.
class TcpSocket {
 public:
  // What Wait found; several may be set.
  enum Ready : unsigned { kNone = 0, kReadable = 1, kWritable = 2, kWoken = 4 };

  // Holds no socket.
  TcpSocket() = default;
  // Connects to address before deadline. Throws SerialPortError "Unable to open com port" with the
  // system's code (ECONNREFUSED, EHOSTUNREACH, ...; NetError::TimedOut at the deadline).
  TcpSocket(const SocketAddress& address, Deadline deadline);
  // Closes the socket as Close does. Never throws.
  ~TcpSocket();
  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Returns whether a socket is held.
  bool IsOpen() const noexcept;

  // Waits until the socket is readable (forRead) or writable (forWrite), Wake is called or the
  // deadline passes; returns what is ready, kNone at the deadline. An error or a hang-up counts as
  // readable and writable, so that the next call tells it. Thread-safe with Send, Receive, Wake.
  unsigned Wait(bool forRead, bool forWrite, Deadline deadline) const;
  // Makes a Wait on another thread return kWoken, now or at its next call. Never throws.
  void Wake() const noexcept;

  // Sends what the socket takes of bytes now; returns the count (0 when it has no room). Throws
  // SerialPortError "WriteFile function failed" with the system's code.
  std::size_t Send(std::string_view bytes) const;

  // What Receive found.
  struct Received {
    std::size_t count = 0;  // bytes read
    bool closed = false;    // the server closed the connection
    int error = 0;          // the system's code when reading failed
  };
  // Reads what has come, up to size bytes, without waiting. Never throws.
  Received Receive(char* buffer, std::size_t size) const noexcept;

  // Closes the socket: gracefully when everything sent has left, and discarding what still waits
  // to leave otherwise (as closing a local port discards pending output). Never throws.
  void Close() noexcept;
  // Closes as Close does, but after a graceful end waits until the server has closed its side too
  // (it is then done with the connection and takes a new one) or the deadline passes, dropping
  // what it sends meanwhile. Never throws.
  void CloseAfterServer(Deadline deadline) noexcept;

 private:
  std::intptr_t socket_ = -1;    // the descriptor, or the SOCKET on Windows
  std::intptr_t wakeRead_ = -1;  // a pipe that Wake writes to (POSIX)
  std::intptr_t wakeWrite_ = -1;
  std::unique_ptr<std::atomic<bool>> woken_;  // set by Wake

  bool HasUnsent() const noexcept;
  void ShutDownSending() const noexcept;
  // Waits until the socket is readable or the deadline passes, whether or not Wake was called;
  // returns false at the deadline.
  bool WaitToRead(Deadline deadline) const noexcept;
};
