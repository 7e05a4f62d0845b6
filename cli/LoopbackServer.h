#pragma once

#include <cstdint>
#include <string>

// A raw TCP port on 127.0.0.1 that one client at a time sends to: what orvix-sim serves in place
// of a pseudo-terminal. POSIX only.
class LoopbackServer {
 public:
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

  // Returns the listening socket, readable when a client is waiting.
  int ListenFd() const noexcept { return listen_; }
  // Returns the client's socket, -1 while none is connected.
  int ClientFd() const noexcept { return client_; }

  // Takes a waiting client: the client when none is connected (returning its address as
  // "HOST:PORT"), else closes the newcomer at once (returning empty). Never throws.
  std::string Accept();
  // Returns the bytes the client sent, empty when it has closed the connection (the server then
  // waits for the next client). Never throws.
  std::string Read();

 private:
  int listen_ = -1;
  int client_ = -1;
  std::uint16_t port_ = 0;
};
