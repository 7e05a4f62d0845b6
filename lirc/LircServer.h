#pragma once

#include "lirc/LircCommands.h"
#include "lirc/LircTarget.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

// Where and how the lircd server listens.
struct LircServerOptions {
  // The Unix socket's path; none when empty. A missing folder is made, for the owner only.
  std::filesystem::path socketPath;
  // The TCP address: "PORT" (on 127.0.0.1), "HOST:PORT" or "[IPV6]:PORT"; none when empty.
  std::string tcpAddress;
  LircOptions commands;
  // Longer request lines are refused with an error and dropped up to their end.
  std::size_t maxLine = 4096;
  // Past this many connections the one idle the longest is closed for a new one.
  std::size_t maxClients = 256;
};

// A server that cannot listen; what() says where and why.
class LircServerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Serves the lircd socket protocol over target on a thread of its own, from construction until
// destruction, to any number of clients at once; none of them holds the others up.
class LircServer {
 public:
  // Listens as options say and starts serving. Throws LircServerError when a socket cannot be set
  // up: a live server or another file at the socket's path, a bad address, an address in use.
  LircServer(LircTarget& target, LircServerOptions options);
  // Stops serving, closes every connection and removes the socket file. Sends under way end at the
  // target; their answers are dropped.
  ~LircServer();
  LircServer(const LircServer&) = delete;
  LircServer& operator=(const LircServer&) = delete;

  // Returns the TCP port listened on (the one chosen when options gave 0), or 0 without TCP.
  int TcpPort() const noexcept;

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};
