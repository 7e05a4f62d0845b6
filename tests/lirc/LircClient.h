#pragma once

#include <filesystem>
#include <string>

// A test's end of a connection to the lircd server; every wait is bounded.
class LircClient {
 public:
  // Connects to the Unix socket at path; fd() is -1 when refused.
  explicit LircClient(const std::filesystem::path& path);
  // Connects to 127.0.0.1 at port; fd() is -1 when refused.
  explicit LircClient(int port);
  ~LircClient();
  LircClient(const LircClient&) = delete;
  LircClient& operator=(const LircClient&) = delete;

  int fd() const { return fd_; }
  // Writes all of text; false when the server is gone.
  bool Write(const std::string& text);
  // Writes chunk again and again until limit bytes are out or the server has taken nothing for
  // half a second; returns the bytes written.
  std::size_t WriteUntilRefused(const std::string& chunk, std::size_t limit);
  // Returns what has come until `replies` packets have ended ("END\n" lines), the server closed,
  // or 10 s passed.
  std::string ReadReplies(int replies);
  // Returns whether the server closed the connection within 10 s.
  bool ClosedByServer();
  // Closes the connection at once.
  void Close();

 private:
  int fd_ = -1;
};
