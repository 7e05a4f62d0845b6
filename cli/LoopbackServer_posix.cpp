#include "cli/LoopbackServer.h"

#include "cmdline/StopSignals.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>

namespace {

// The error code is read from errno, so the caller must not let errno change between the failing
// call and this one.
[[noreturn]] void Throw(const char* step) {
  throw std::system_error(errno, std::generic_category(), step);
}

}  // namespace

LoopbackServer::LoopbackServer(std::uint16_t port) {
  const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listening < 0)
    Throw("socket");
  listen_ = listening;
  // Lets the port be bound again right after an earlier server on it closed; the result is not
  // checked.
  const int yes = 1;
  ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  // getsockname reads back the bound address, so port 0 yields the port the system picked.
  if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening, 4) != 0 ||
      ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // close() may overwrite errno, so the bind or listen error is saved and put back for Throw to
    // report.
    const int error = errno;
    ::close(listening);
    errno = error;
    Throw(("TCP port " + std::to_string(port) + " of 127.0.0.1").c_str());
  }
  port_ = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
  // client_ stays -1 while no client is connected.
  if (client_ >= 0)
    ::close(int(client_));
  ::close(int(listen_));
}

bool LoopbackServer::Connected() const noexcept {
  return client_ >= 0;
}

LoopbackServer::Ready LoopbackServer::Wait(int timeoutMs, const StopSignals& stop) {
  // The client entry is last so that a count of 2 leaves its -1 descriptor out when none is
  // connected.
  pollfd fds[] = {{stop.Fd(), POLLIN, 0}, {int(listen_), POLLIN, 0}, {int(client_), POLLIN, 0}};
  int ready;
  do {
    // A signal interrupts poll(); the loop restarts it unless that signal was a stop signal.
    ready = poll(fds, Connected() ? 3 : 2, timeoutMs);
  } while (ready < 0 && errno == EINTR && stop.Received() == 0);
  // EINTR with a stop received falls through to the empty answer below.
  if (ready < 0 && errno != EINTR)
    Throw("poll");
  if (ready <= 0 || stop.Received() != 0)
    return {};
  // POLLHUP and POLLERR count as bytes, so the caller's Read sees the close or error and frees the
  // slot.
  return {(fds[1].revents & POLLIN) != 0,
          Connected() && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0};
}

std::string LoopbackServer::Name() const {
  return "tcp://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::Accept() {
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  // SOCK_CLOEXEC keeps the client socket out of programs this process starts.
  const int fd = ::accept4(int(listen_), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  if (fd < 0)
    return {};
  // A serial line has one sender: a second one is turned away rather than mixed in.
  if (client_ >= 0) {
    ::close(fd);
    return {};
  }
  client_ = fd;
  // "?" stays as the host if inet_ntop fails.
  char host[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(peer.sin_port));
}

std::string LoopbackServer::Read() {
  char buffer[4096];
  ssize_t got;
  do {
    got = ::read(int(client_), buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  // 0 means the client closed and a negative count an error; both drop the client.
  if (got <= 0) {
    ::close(int(client_));
    client_ = -1;
    return {};
  }
  return std::string(buffer, std::size_t(got));
}
