/*
 * Implements TcpSocket for Windows over Winsock, along with host lookup, loopback addresses and
 * the NetError codes. Each socket calls WSAStartup in its constructor, and Close balances that
 * with WSACleanup; LookUpHost holds a scoped WinsockUse only for the lookup. The socket is
 * non-blocking: connect waits through SelectOnce, while Send and Receive report a full or empty
 * socket as zero instead of blocking. Wait selects in kWaitSliceMs slices and checks the woken_
 * flag between them, which is how Wake, called from another thread, ends a wait.
 */
#include "link/private/TcpSocket.h"

#include "link/SerialPortError.h"

#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSendBufferBytes = 1024;
// Winsock has no descriptor to wake a wait with: waits run in slices and look at the flag.
constexpr long kWaitSliceMs = 20;

SOCKET AsSocket(std::intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

// Winsock for as long as the object lives (the system counts the users).
class WinsockUse {
 public:
  WinsockUse() {
    WSADATA data{};
    ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockUse() {
    if (ok_)
      WSACleanup();
  }
  WinsockUse(const WinsockUse&) = delete;
  WinsockUse& operator=(const WinsockUse&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Rounds the time left up to whole milliseconds, so 0.3 ms left gives 1 and a wait still happens.
// A passed deadline gives 0, which turns select into a poll, and the upper clamp keeps the value
// within long.
long MsUntil(Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return long(std::clamp<long long>(left.count(), 0, 1'000'000'000));
}

// Waits up to ms for the socket; returns what select found (kNone on time-out).
unsigned SelectOnce(SOCKET s, bool forRead, bool forWrite, long ms) {
  fd_set reads;
  fd_set writes;
  fd_set errors;
  FD_ZERO(&reads);
  FD_ZERO(&writes);
  FD_ZERO(&errors);
  if (forRead)
    FD_SET(s, &reads);
  if (forWrite)
    FD_SET(s, &writes);
  FD_SET(s, &errors);
  // Splits ms for timeval: 1500 gives 1 second and 500000 microseconds.
  timeval timeout{ms / 1000, (ms % 1000) * 1000};
  // Winsock ignores the first argument. A select error (negative n) is reported the same way as a
  // time-out.
  const int n = select(0, &reads, &writes, &errors, &timeout);
  if (n <= 0)
    return TcpSocket::kNone;
  unsigned ready = TcpSocket::kNone;
  if (FD_ISSET(s, &reads))
    ready |= TcpSocket::kReadable;
  if (FD_ISSET(s, &writes))
    ready |= TcpSocket::kWritable;
  // Winsock reports a failed connect in the error set. Counting it as both readable and writable
  // wakes any caller, who then learns the error from the next call.
  if (FD_ISSET(s, &errors))
    ready |= TcpSocket::kReadable | TcpSocket::kWritable;
  return ready;
}

}  // namespace

// Maps the portable NetError names onto Winsock and Win32 codes.
int NetError::TimedOut() noexcept {
  return WSAETIMEDOUT;
}
int NetError::NameNotFound() noexcept {
  return WSAHOST_NOT_FOUND;
}
int NetError::WrongAnswer() noexcept {
  return ERROR_INVALID_DATA;
}
int NetError::OptionRefused() noexcept {
  return WSAEPROTONOSUPPORT;
}
int NetError::PeerClosed() noexcept {
  return WSAECONNRESET;
}
int NetError::BadName() noexcept {
  return ERROR_INVALID_NAME;
}

LookupResult LookUpHost(const std::string& host, std::uint16_t port, bool numericOnly) {
  LookupResult result;
  const WinsockUse winsock;
  if (!winsock.Ok()) {
    result.error = WSAGetLastError();
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // The service is always the port's digits, hence AI_NUMERICSERV. numericOnly adds
  // AI_NUMERICHOST, so getaddrinfo fails instead of asking a name service.
  hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); code != 0) {
    result.error = code;  // a WSA code: WSAHOST_NOT_FOUND, WSATRY_AGAIN, ...
    return result;
  }
  for (const addrinfo* info = found; info != nullptr; info = info->ai_next) {
    SocketAddress address;
    // Each address is cut to the size of SocketAddress's buffer, and length records the bytes
    // kept.
    const auto length = std::min<std::size_t>(info->ai_addrlen, address.bytes.size());
    std::memcpy(address.bytes.data(), info->ai_addr, length);
    address.length = int(length);
    result.addresses.push_back(address);
  }
  freeaddrinfo(found);
  // A lookup that succeeds with no entries is still reported as a missing host.
  if (result.addresses.empty())
    result.error = WSAHOST_NOT_FOUND;
  return result;
}

std::vector<SocketAddress> LoopbackAddresses(std::uint16_t port) {
  SocketAddress v4;
  sockaddr_in in4{};
  in4.sin_family = AF_INET;
  in4.sin_port = htons(port);
  in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::memcpy(v4.bytes.data(), &in4, sizeof in4);
  v4.length = sizeof in4;
  SocketAddress v6;
  sockaddr_in6 in6{};
  in6.sin6_family = AF_INET6;
  in6.sin6_port = htons(port);
  in6.sin6_addr = in6addr_loopback;
  std::memcpy(v6.bytes.data(), &in6, sizeof in6);
  v6.length = sizeof in6;
  return {v4, v6};
}

TcpSocket::TcpSocket(const SocketAddress& address, Deadline deadline)
    : woken_(std::make_unique<std::atomic<bool>>(false)) {
  WSADATA data{};
  if (const int code = WSAStartup(MAKEWORD(2, 2), &data); code != 0)
    throw SerialPortError(SerialStep::kOpen, code);
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  const SOCKET s = WSASocketW(sa->sa_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                              WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) {
    const int error = WSAGetLastError();
    // socket_ is not set yet, so Close would return early; the startup is balanced here before
    // throwing.
    WSACleanup();
    throw SerialPortError(SerialStep::kOpen, error);
  }
  socket_ = static_cast<std::intptr_t>(s);
  // Non-blocking mode makes connect return at once and lets Send and Receive turn WSAEWOULDBLOCK
  // into zero.
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  const BOOL one = TRUE;
  // TCP_NODELAY sends small writes at once instead of holding them back to merge with later ones;
  // SO_SNDBUF asks for a send buffer of kSendBufferBytes.
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&kSendBufferBytes),
             sizeof kSendBufferBytes);

  int error = 0;
  if (::connect(s, sa, address.length) != 0) {
    error = WSAGetLastError();
    // WSAEWOULDBLOCK means the connect is under way. The code waits for writable until the
    // deadline, then reads SO_ERROR for the outcome, which is 0 on success.
    if (error == WSAEWOULDBLOCK) {
      const unsigned ready = SelectOnce(s, false, true, MsUntil(deadline));
      if (ready == kNone) {
        error = WSAETIMEDOUT;
      } else {
        int length = sizeof error;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
          error = WSAGetLastError();
      }
    }
  }
  if (error != 0) {
    // Releases the socket and its Winsock startup before the error is thrown.
    Close();
    throw SerialPortError(SerialStep::kOpen, error);
  }
}

bool TcpSocket::IsOpen() const noexcept {
  return socket_ != -1;
}

// Each pass checks the wake flag, then selects for at most one slice. Example with 50 ms left: it
// waits 20, then 20 more with 30 left. With about 10 left, which fits within a slice, it waits 10,
// and a time-out then returns kNone.
unsigned TcpSocket::Wait(bool forRead, bool forWrite, Deadline deadline) const {
  for (;;) {
    if (woken_ && woken_->load())
      return kWoken;
    const long left = MsUntil(deadline);
    const unsigned ready =
        SelectOnce(AsSocket(socket_), forRead, forWrite, std::min(left, kWaitSliceMs));
    if (ready != kNone)
      return ready;
    if (left <= kWaitSliceMs)
      return kNone;
  }
}

// Only sets the flag; a Wait in progress sees it at its next slice, within about kWaitSliceMs.
void TcpSocket::Wake() const noexcept {
  if (woken_)
    woken_->store(true);
}

std::size_t TcpSocket::Send(std::string_view bytes) const {
  // The length is capped at 2^30 to fit send's int. send may take fewer bytes than given, and the
  // count actually taken is returned.
  const int size = int(std::min<std::size_t>(bytes.size(), 1 << 30));
  const int n = ::send(AsSocket(socket_), bytes.data(), size, 0);
  if (n != SOCKET_ERROR)
    return std::size_t(n);
  const int error = WSAGetLastError();
  // No room in the send buffer means 0 bytes taken, not an error.
  if (error == WSAEWOULDBLOCK)
    return 0;
  throw SerialPortError(SerialStep::kWriteFile, error);
}

TcpSocket::Received TcpSocket::Receive(char* buffer, std::size_t size) const noexcept {
  Received received;
  // A positive count is data and 0 is the peer's orderly close. WSAEWOULDBLOCK leaves received as
  // constructed, meaning nothing is waiting.
  const int n = ::recv(AsSocket(socket_), buffer, int(std::min<std::size_t>(size, 1 << 30)), 0);
  if (n > 0) {
    received.count = std::size_t(n);
  } else if (n == 0) {
    received.closed = true;
  } else if (const int error = WSAGetLastError(); error != WSAEWOULDBLOCK) {
    received.error = error;
  }
  return received;
}

bool TcpSocket::HasUnsent() const noexcept {
  return false;  // Windows tells no count of bytes not yet sent
}

// Makes a single select until the deadline and, unlike Wait, does not look at the wake flag.
bool TcpSocket::WaitToRead(Deadline deadline) const noexcept {
  return SelectOnce(AsSocket(socket_), true, false, MsUntil(deadline)) != kNone;
}

void TcpSocket::ShutDownSending() const noexcept {
  ::shutdown(AsSocket(socket_), SD_SEND);
}

// A second call does nothing, since socket_ is then -1. Each socket actually closed ends the one
// WSAStartup made by its constructor.
void TcpSocket::Close() noexcept {
  if (socket_ == -1)
    return;
  closesocket(AsSocket(socket_));
  socket_ = -1;
  WSACleanup();
}
