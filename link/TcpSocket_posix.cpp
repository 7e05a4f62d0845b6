/*
 * Gives the network line its TCP connection on POSIX: host names become address lists, a
 * non-blocking connect is bounded by a deadline, and a pipe lets another thread wake a blocked
 * Wait. Send and Receive never block; callers alternate them with Wait or WaitToRead under their
 * own deadlines. NetError supplies errno values for the line's own failures, which
 * SerialErrorKindOf then classifies. Close resets the connection when bytes are still queued, so
 * nothing leaves after it.
 */
#include "link/private/TcpSocket.h"

#include "link/SerialPortError.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/sockios.h>
#endif

#include <algorithm>

namespace {

// The send buffer asked for; Linux doubles it and keeps at least a few kilobytes.
constexpr int kSendBufferBytes = 1024;

// Rounds up, so a deadline 0.3 ms away gives 1 ms instead of a 0 ms poll that returns at once; a
// passed deadline gives 0, and the clamp keeps the count within an int.
int MsUntil(Deadline deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return int(std::clamp<long long>(left.count(), 0, 1'000'000'000));
}

SocketAddress FromAddrinfo(const addrinfo& info) {
  SocketAddress address;
  // The copy never exceeds the buffer, and length records what was actually copied.
  const auto length = std::min<std::size_t>(info.ai_addrlen, address.bytes.size());
  memcpy(address.bytes.data(), info.ai_addr, length);
  address.length = int(length);
  return address;
}

// A resolver's failure as a system code: a name without an address is ENXIO, a failing name
// service EHOSTUNREACH (no way to the host's name), the system's own errors as they are.
int LookupError(int code) {
  // Every branch gives a positive code: EAI_SYSTEM with errno unset becomes EIO, so the message
  // still shows a code and the kind is not kOther.
  switch (code) {
    case EAI_SYSTEM:
      return errno > 0 ? errno : EIO;
    case EAI_MEMORY:
      return ENOMEM;
    case EAI_AGAIN:
    case EAI_FAIL:
      return EHOSTUNREACH;
    default:
      return ENXIO;
  }
}

void CloseFd(std::intptr_t& fd) noexcept {
  if (fd >= 0)
    ::close(int(fd));
  fd = -1;
}

}  // namespace

int NetError::TimedOut() noexcept {
  return ETIMEDOUT;
}
int NetError::NameNotFound() noexcept {
  return ENXIO;
}
int NetError::WrongAnswer() noexcept {
  return EPROTO;
}
int NetError::OptionRefused() noexcept {
  return EPROTONOSUPPORT;
}
int NetError::PeerClosed() noexcept {
  return ECONNRESET;
}
int NetError::BadName() noexcept {
  return EINVAL;
}

LookupResult LookUpHost(const std::string& host, std::uint16_t port, bool numericOnly) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // The service is always decimal, so no service lookup happens; numericOnly also refuses any name
  // lookup for the host.
  hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  LookupResult result;
  if (const int code = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); code != 0) {
    result.error = LookupError(code);
    return result;
  }
  for (const addrinfo* info = found; info != nullptr; info = info->ai_next)
    result.addresses.push_back(FromAddrinfo(*info));
  freeaddrinfo(found);
  // A successful lookup with no addresses is still reported as ENXIO, so the result carries either
  // addresses or an error.
  if (result.addresses.empty())
    result.error = ENXIO;
  return result;
}

std::vector<SocketAddress> LoopbackAddresses(std::uint16_t port) {
  SocketAddress v4;
  sockaddr_in in4{};
  in4.sin_family = AF_INET;
  in4.sin_port = htons(port);
  in4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  memcpy(v4.bytes.data(), &in4, sizeof in4);
  v4.length = sizeof in4;
  SocketAddress v6;
  sockaddr_in6 in6{};
  in6.sin6_family = AF_INET6;
  in6.sin6_port = htons(port);
  in6.sin6_addr = in6addr_loopback;
  memcpy(v6.bytes.data(), &in6, sizeof in6);
  v6.length = sizeof in6;
  return {v4, v6};
}

TcpSocket::TcpSocket(const SocketAddress& address, Deadline deadline)
    : woken_(std::make_unique<std::atomic<bool>>(false)) {
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  // Non-blocking, so connect returns EINPROGRESS and the wait below can end at the deadline.
  const int fd = ::socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0)
    throw SerialPortError(SerialStep::kOpen, errno);
  socket_ = fd;
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    const int error = errno;
    // The constructor throws, so the destructor never runs; Close here releases the socket already
    // made.
    Close();
    throw SerialPortError(SerialStep::kOpen, error);
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  const int one = 1;
  // Results ignored: the connection works without either option.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);

  int error = 0;
  if (::connect(fd, sa, socklen_t(address.length)) != 0) {
    error = errno;
    // The socket becomes writable once the connect ends; SO_ERROR then holds its result (0 on
    // success), and no event before the deadline becomes ETIMEDOUT.
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int n;
      do {
        n = poll(&p, 1, MsUntil(deadline));
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        error = errno;
      } else if (n == 0) {
        error = ETIMEDOUT;
      } else {
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
          error = errno;
      }
    }
  }
  if (error != 0) {
    Close();
    throw SerialPortError(SerialStep::kOpen, error);
  }
}

bool TcpSocket::IsOpen() const noexcept {
  return socket_ >= 0;
}

// The flag is checked before every poll, so a Wake that came before this call still returns kWoken
// without waiting. Errors and hang-ups report both readable and writable, so the caller's next
// Send or Receive surfaces them.
unsigned TcpSocket::Wait(bool forRead, bool forWrite, Deadline deadline) const {
  pollfd fds[2] = {{int(socket_), short((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0)), 0},
                   {int(wakeRead_), POLLIN, 0}};
  for (;;) {
    if (woken_ && woken_->load())
      return kWoken;
    const int n = poll(fds, 2, MsUntil(deadline));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return kNone;  // a failing poll on our own descriptors: let the caller's deadline end it
    unsigned ready = kNone;
    if (fds[0].revents & (POLLIN | POLLRDHUP))
      ready |= kReadable;
    if (fds[0].revents & POLLOUT)
      ready |= kWritable;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
      ready |= kReadable | kWritable;
    if (fds[1].revents & POLLIN)
      ready |= kWoken;
    return ready;
  }
}

// A full pipe fails the write harmlessly: it is already readable, and the flag is set.
void TcpSocket::Wake() const noexcept {
  if (woken_)
    woken_->store(true);
  if (wakeWrite_ >= 0) {
    const char byte = 1;
    const ssize_t ignored = ::write(int(wakeWrite_), &byte, 1);
    (void)ignored;
  }
}

// Returns the bytes the kernel took, 0 when its buffer is full; MSG_NOSIGNAL turns a gone peer
// into EPIPE, thrown as a WriteFile failure, instead of a signal.
std::size_t TcpSocket::Send(std::string_view bytes) const {
  for (;;) {
    const ssize_t n = ::send(int(socket_), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0)
      return std::size_t(n);
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return 0;
    throw SerialPortError(SerialStep::kWriteFile, errno);
  }
}

// Would-block leaves count 0, closed false and error 0; an orderly end from the server sets
// closed.
TcpSocket::Received TcpSocket::Receive(char* buffer, std::size_t size) const noexcept {
  Received received;
  for (;;) {
    const ssize_t n = ::recv(int(socket_), buffer, size, MSG_DONTWAIT);
    if (n > 0) {
      received.count = std::size_t(n);
    } else if (n == 0) {
      received.closed = true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
      received.error = errno;
    }
    return received;
  }
}

// SIOCOUTQNSD counts queued bytes not yet sent; without it the socket always claims nothing is
// pending.
bool TcpSocket::HasUnsent() const noexcept {
#ifdef SIOCOUTQNSD
  int unsent = 0;
  return ioctl(int(socket_), SIOCOUTQNSD, &unsent) == 0 && unsent > 0;
#else
  return false;
#endif
}

// True when data or a hang-up arrived before the deadline; false on timeout or a failing poll.
bool TcpSocket::WaitToRead(Deadline deadline) const noexcept {
  pollfd p{int(socket_), POLLIN, 0};
  int n = 0;
  do {
    n = poll(&p, 1, MsUntil(deadline));
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

// Sends the end of the stream while reading stays possible.
void TcpSocket::ShutDownSending() const noexcept {
  ::shutdown(int(socket_), SHUT_WR);
}

void TcpSocket::Close() noexcept {
  if (socket_ >= 0) {
    if (HasUnsent()) {
      // Reset the connection so the bytes still waiting are dropped, not sent after the close.
      const linger abort{1, 0};
      setsockopt(int(socket_), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(int(socket_));
    socket_ = -1;
  }
  // The wake pipe is closed even when the socket already was, and the descriptors become -1, so a
  // second Close does nothing.
  CloseFd(wakeRead_);
  CloseFd(wakeWrite_);
}
