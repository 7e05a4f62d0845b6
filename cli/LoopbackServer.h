#pragma once

#include <cstdint>
#include <string>

class StopSignals;

// A raw TCP port on 127.0.0.1 that one client at a time sends to: what orvix-sim serves in place
// of a pseudo-terminal.
class LoopbackServer {
 public:
  // What Wait saw.
  struct Ready {
    bool newcomer = false;  // a client waits to be taken with Accept
    bool bytes = false;     // the client sent bytes or closed: Read
  };

  // Listens on port of 127.0.0.1 (0: one the system picks). Throws std::system_error when the
  // port cannot be had.
  explicit LoopbackServer(std::uint16_t port);
  // Closes the client's connection and the listening socket. Never throws.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Returns the port listened on.
  std::uint16_t Port() const noexcept { return port_; }
  // Returns the name Orvix opens it by, "tcp://127.0.0.1:PORT".
  std::string Name() const;
  // Returns whether a client is connected.
  bool Connected() const noexcept;

  // Waits up to timeoutMs (-1: without end) until a client comes, the client sends or closes, or
  // a stop signal comes; returns what is ready (nothing on a timeout or a stop). Throws
  // std::system_error when waiting fails.
  Ready Wait(int timeoutMs, const StopSignals& stop);
  // Takes a waiting client: the client when none is connected (returning its address as
  // "HOST:PORT"), else closes the newcomer at once (returning empty). Never throws.
  std::string Accept();
  // Returns the bytes the client sent, empty when it has closed the connection (the server then
  // waits for the next client). Never throws.
  std::string Read();

 private:
  // Sockets as the system has them: descriptors on POSIX, SOCKET handles on Windows.
  std::intptr_t listen_ = -1;
  std::intptr_t client_ = -1;
  std::uint16_t port_ = 0;
};
