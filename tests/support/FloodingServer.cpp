/*
 * Runs a one-connection test server on loopback: the constructor binds a port the system picks and
 * hands the script to a thread running Serve. Serve accepts one client and, for each scripted
 * reply, waits for one receive and then sends the reply. It then floods until floodTime ends, a
 * send fails or stopping_ is set, while a second thread running Read appends the client's bytes
 * unless the script is deaf. received_, client_ and stopping_ are shared under mutex_, and
 * changed_ wakes both Received and the flood pause. The destructor sets stopping_ and shuts
 * sockets down so a blocked accept, recv or send returns before the join.
 */
#include "tests/support/FloodingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

FloodingServer::FloodingServer(Script script) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (script.deaf) {
    const int smallest = 1;  // the system raises it to its minimum
    // A tiny receive buffer makes the client's sends back up sooner once nothing reads them.
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in address lets bind pick a free port, and getsockname reads it back into address;
  // length must start at the structure's size.
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 1) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const std::string reason = strerror(errno);
    if (listener_ >= 0)
      ::close(listener_);
    throw std::runtime_error("no listening socket: " + reason);
  }
  port_ = ntohs(address.sin_port);
  // Serve works on the lambda's own copy of script, which lives as long as the thread does.
  thread_ = std::thread([this, script = std::move(script)] { Serve(script); });
}

FloodingServer::~FloodingServer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    if (client_ >= 0)
      ::shutdown(client_, SHUT_RDWR);  // ends a send or receive still waiting
    changed_.notify_all();
  }
  ::shutdown(listener_, SHUT_RDWR);  // ends an accept still waiting
  thread_.join();
  ::close(listener_);
}

std::string FloodingServer::Name(const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_);
}

std::string FloodingServer::Received(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
  return received_;
}

void FloodingServer::Read(int client) {
  char buffer[4096];
  for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;) {
    const std::lock_guard lock(mutex_);
    received_.append(buffer, std::size_t(n));
    changed_.notify_all();
  }
}

void FloodingServer::Serve(const Script& script) {
  const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0)
    return;
  {
    const std::lock_guard lock(mutex_);
    client_ = client;
    // The destructor may have run before client_ was set, so this check under the same lock still
    // cuts the connection in that case.
    if (stopping_)
      ::shutdown(client, SHUT_RDWR);
  }
  char buffer[512];
  bool open = true;
  for (const std::string& reply : script.replies) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) {
      open = false;
      break;
    }
    {
      const std::lock_guard lock(mutex_);
      received_.append(buffer, std::size_t(n));
      changed_.notify_all();
    }
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
  }
  std::thread reader;
  // A deaf script starts no reader, so the client's bytes pile up in the small receive buffer.
  if (open && !script.deaf)
    reader = std::thread([this, client] { Read(client); });
  const auto until = std::chrono::steady_clock::now() + script.floodTime;
  while (open && std::chrono::steady_clock::now() < until) {
    if (::send(client, script.flood.data(), script.flood.size(), MSG_NOSIGNAL) < 0)
      break;
    if (script.pause.count() > 0) {
      std::unique_lock lock(mutex_);
      // Waiting on changed_ instead of sleeping lets the destructor cut the pause short; Read's
      // notifications also wake it, but the predicate sends it back to wait.
      if (changed_.wait_for(lock, script.pause, [this] { return stopping_; }))
        break;
    }
  }
  {
    const std::lock_guard lock(mutex_);
    ::shutdown(client, SHUT_RDWR);
    // Clearing client_ under the lock keeps the destructor from shutting down a descriptor that
    // close is about to release.
    client_ = -1;
  }
  if (reader.joinable())
    reader.join();
  ::close(client);
}
