#pragma once

#include <filesystem>
#include <string>

// A listening socket's descriptor, and for a Unix socket the file that names it.
struct LircListener {
  int fd = -1;
  std::filesystem::path file;     // empty for TCP
  unsigned long long fileId = 0;  // the file's inode, to remove only our own
  int port = 0;                   // TCP only
};

// Returns a non-blocking socket listening at path, mode 0600; a missing folder is made with mode
// 0700, and the socket of a server that has ended is replaced. Throws LircServerError when a
// server answers at path, when path is another kind of file, or when the system refuses.
LircListener ListenOnUnixSocket(const std::filesystem::path& path);

// Returns a non-blocking socket listening at address ("PORT" on 127.0.0.1, "HOST:PORT",
// "[IPV6]:PORT"). Throws LircServerError for a malformed address or when the system refuses.
LircListener ListenOnTcp(const std::string& address);

// Closes listener and removes its socket file when it is still the one it made. Never throws.
void CloseListener(LircListener& listener);
