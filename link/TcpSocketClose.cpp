/*
 * Defines CloseAfterServer: half-closes, then drains until the server closes or fails, waiting for
 * data at most until the deadline.
 */
#include "TcpSocket.h"

void TcpSocket::CloseAfterServer(Deadline deadline) noexcept {
  if (IsOpen() && !HasUnsent()) {
    ShutDownSending();
    char buffer[512];
    for (;;) {
      const Received received = Receive(buffer, sizeof buffer);
      if (received.closed || received.error != 0)
        break;
      if (received.count == 0 && !WaitToRead(deadline))
        break;
    }
  }
  Close();
}
