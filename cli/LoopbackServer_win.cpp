/*
 * The Winsock form of the loopback server. Each instance makes its own WSAStartup, which the
 * destructor releases, or the constructor releases when it fails. select() cannot watch for a stop
 * signal, so Wait waits in slices of at most 100 ms and checks stop.Received between them. Accept
 * and Read work as on POSIX: one client at a time, any second one turned away, and Read freeing
 * the slot on a close or an error.
 */
#include "cli/LoopbackServer.h"

#include "cmdline/StopSignals.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <system_error>

namespace {

// The code comes from WSAGetLastError, so this must follow the failing Winsock call directly.
[[noreturn]] void Throw(const std::string& step) {
  throw std::system_error(WSAGetLastError(), std::system_category(), step);
}

// Waits in slices this long, to see a stop signal, which Windows cannot wake select() for.
constexpr int kSliceMs = 100;

}  // namespace

LoopbackServer::LoopbackServer(std::uint16_t port) {
  WSADATA data;
  // Each successful start here is matched by one WSACleanup, in the destructor or on a failure
  // below.
  if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0)
    throw std::system_error(error, std::system_category(), "WSAStartup");
  const SOCKET listening = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listening == INVALID_SOCKET) {
    // The error is read before WSACleanup, which may replace it.
    const int error = WSAGetLastError();
    WSACleanup();
    throw std::system_error(error, std::system_category(), "socket");
  }
  // Windows lets a second program bind a port in use with SO_REUSEADDR; this refuses that.
  const BOOL yes = TRUE;
  ::setsockopt(listening, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // getsockname below reads back the port the system picked when port is 0.
  int length = sizeof address;
  if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening, 4) != 0 ||
      ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Saved before closesocket and WSACleanup can change the last error.
    const int error = WSAGetLastError();
    ::closesocket(listening);
    WSACleanup();
    throw std::system_error(error, std::system_category(),
                            "TCP port " + std::to_string(port) + " of 127.0.0.1");
  }
  // Stored only once the socket listens; each failure above has already closed it and released
  // Winsock.
  listen_ = std::intptr_t(listening);
  port_ = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
  if (Connected())
    ::closesocket(SOCKET(client_));
  ::closesocket(SOCKET(listen_));
  // Balances this instance's WSAStartup.
  WSACleanup();
}

bool LoopbackServer::Connected() const noexcept {
  // client_ is -1 while no client is connected.
  return client_ != -1;
}

LoopbackServer::Ready LoopbackServer::Wait(int timeoutMs, const StopSignals& stop) {
  // Runs until a stop signal or until the slices add up to timeoutMs; with -1 it runs until
  // something is ready or a stop comes.
  for (int waited = 0; stop.Received() == 0 && (timeoutMs < 0 || waited < timeoutMs);) {
    // The last slice takes what is left: a timeoutMs of 250 waits 100, 100, then 50.
    const int slice = timeoutMs < 0 ? kSliceMs : std::min(kSliceMs, timeoutMs - waited);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(SOCKET(listen_), &readable);
    if (Connected())
      FD_SET(SOCKET(client_), &readable);
    // Splits the slice into seconds and microseconds: 100 ms gives {0, 100000}.
    timeval limit{slice / 1000, (slice % 1000) * 1000};
    // Windows ignores the first argument of select().
    const int ready = ::select(0, &readable, nullptr, nullptr, &limit);
    if (ready == SOCKET_ERROR)
      Throw("select");
    // The client is tested only when connected; a readable client socket also covers a close or an
    // error, which Read then sees.
    if (ready > 0) {
      return {FD_ISSET(SOCKET(listen_), &readable) != 0,
              Connected() && FD_ISSET(SOCKET(client_), &readable) != 0};
    }
    // Reached only when select() timed out, so the whole slice has passed.
    waited += slice;
  }
  return {};
}

std::string LoopbackServer::Name() const {
  return "tcp://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::Accept() {
  sockaddr_in peer{};
  int length = sizeof peer;
  const SOCKET socket = ::accept(SOCKET(listen_), reinterpret_cast<sockaddr*>(&peer), &length);
  if (socket == INVALID_SOCKET)
    return {};
  // A serial line has one sender: a second one is turned away rather than mixed in.
  if (Connected()) {
    ::closesocket(socket);
    return {};
  }
  client_ = std::intptr_t(socket);
  char host[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(peer.sin_port));
}

std::string LoopbackServer::Read() {
  char buffer[4096];
  // recv returns 0 when the client closed and SOCKET_ERROR on an error; both drop the client.
  const int got = ::recv(SOCKET(client_), buffer, sizeof buffer, 0);
  if (got <= 0) {
    ::closesocket(SOCKET(client_));
    client_ = -1;
    return {};
  }
  return std::string(buffer, std::size_t(got));
}
