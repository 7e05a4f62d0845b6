#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A hostile server on 127.0.0.1 for one client: it sends each reply after something came from
// the client, then sends flood over and over (a pause between, or none) for floodTime, then
// closes. It reads what the client sends meanwhile, unless deaf, with a receive buffer as small as
// the system allows.
class FloodingServer {
 public:
  struct Script {
    std::vector<std::string> replies;
    std::string flood;
    std::chrono::milliseconds pause{0};
    std::chrono::milliseconds floodTime{60'000};
    bool deaf = false;
  };

  // Listens and serves script in a thread of its own. Throws std::runtime_error when the system
  // gives no listening socket.
  explicit FloodingServer(Script script);
  // Stops flooding, closes the connection and waits for its threads. Never throws.
  ~FloodingServer();
  FloodingServer(const FloodingServer&) = delete;
  FloodingServer& operator=(const FloodingServer&) = delete;

  // Returns the port name that reaches it with scheme ("tcp" or "rfc2217").
  std::string Name(const std::string& scheme) const;
  // Returns everything received, once it has at least count bytes or timeout has passed.
  std::string Received(std::size_t count, std::chrono::milliseconds timeout);

 private:
  void Serve(const Script& script);
  void Read(int client);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  int client_ = -1;
  std::string received_;
  std::thread thread_;
};
