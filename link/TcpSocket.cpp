// The parts of the socket that are the same on every system.
#include "link/private/TcpSocket.h"

#include <utility>

TcpSocket::~TcpSocket() {
  Close();
}

// The moved-from socket keeps -1 descriptors, so its destructor's Close touches nothing.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)),
      wakeRead_(std::exchange(other.wakeRead_, -1)),
      wakeWrite_(std::exchange(other.wakeWrite_, -1)),
      woken_(std::move(other.woken_)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    // This socket's own descriptors are closed before being overwritten, or they would stay open
    // with no owner.
    Close();
    socket_ = std::exchange(other.socket_, -1);
    wakeRead_ = std::exchange(other.wakeRead_, -1);
    wakeWrite_ = std::exchange(other.wakeWrite_, -1);
    woken_ = std::move(other.woken_);
  }
  return *this;
}

// Only with nothing left unsent: the socket half-closes, then reads and drops whatever the server
// still sends until it closes, fails or the deadline passes, so the server sees an orderly end
// before the final Close.
void TcpSocket::CloseAfterServer(Deadline deadline) noexcept {
  if (IsOpen() && !HasUnsent()) {
    ShutDownSending();
    char buffer[512];
    for (;;) {
      const Received received = Receive(buffer, sizeof buffer);
      if (received.closed || received.error != 0 || std::chrono::steady_clock::now() >= deadline)
        break;  // the deadline holds even while the server keeps sending
      if (received.count == 0 && !WaitToRead(deadline))
        break;
    }
  }
  Close();
}
