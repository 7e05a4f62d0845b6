/*
 * Gives tests a raw client socket to the lircd server, over a Unix path or loopback TCP, where
 * every wait ends by a deadline. A failed connect closes the descriptor, leaving fd() at -1. Write
 * sends a whole request, and WriteUntilRefused floods the server to find where it stops reading.
 * ReadReplies gathers bytes until enough reply packets have ended, and ClosedByServer reads and
 * discards data until the server closes the connection. The descriptor is owned and closed once,
 * by Close or the destructor.
 */
#include "tests/lirc/LircClient.h"

#include <chrono>
#include <cstring>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int CountEnds(const std::string& text) {
  int ends = 0;
  for (std::size_t at = text.find("END\n"); at != std::string::npos;
       at = text.find("END\n", at + 1)) {
    // Only an END at the start of a line counts: "END\nxEND\n" gives 1.
    ends += (at == 0 || text[at - 1] == '\n') ? 1 : 0;
  }
  return ends;
}

}  // namespace

LircClient::LircClient(const std::filesystem::path& path) {
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most size - 1 bytes into the zeroed address keeps sun_path terminated; longer paths
  // are cut short.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // If socket itself failed, connect fails on -1 too and Close leaves fd_ at -1.
    Close();
  }
}

LircClient::LircClient(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Close();
  }
}

LircClient::~LircClient() {
  Close();
}

void LircClient::Close() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

bool LircClient::Write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 10'000) != 1) {
      return false;
    }
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE.
    const ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t LircClient::WriteUntilRefused(const std::string& chunk, std::size_t limit) {
  std::size_t written = 0;
  std::size_t at = 0;
  while (written < limit) {
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 500) != 1) {
      break;
    }
    // MSG_DONTWAIT means a full buffer ends the loop instead of blocking, so the total can exceed
    // limit by less than one chunk.
    const ssize_t n = send(fd_, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) {
      break;
    }
    written += static_cast<std::size_t>(n);
    // at wraps within chunk: for a 3-byte chunk, 5 bytes sent from 0 leave at = 2.
    at = (at + static_cast<std::size_t>(n)) % chunk.size();
  }
  return written;
}

std::string LircClient::ReadReplies(int replies) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (CountEnds(text) < replies && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 100) != 1) {
      // A quiet poll only loops back to check the count and the deadline.
      continue;
    }
    char chunk[4096];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      break;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

bool LircClient::ClosedByServer() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 100) != 1) {
      continue;
    }
    char chunk[4096];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    // Any data that arrives is discarded; only end of stream or a reset counts as closed.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      return true;
    }
  }
  return false;
}
