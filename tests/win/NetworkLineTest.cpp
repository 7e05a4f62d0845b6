#include "link/SerialPort.h"
#include "link/SerialPortError.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <string>
#include <thread>

namespace {

std::string Frame(unsigned char key) {
  // Returns an 8-byte frame carrying key as its second byte.
  const unsigned char bytes[] = {0x3E, key, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0D};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

template <typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const SerialPortError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no SerialPortError raised";
  return {};
}

// A raw TCP server on 127.0.0.1 that takes one client and keeps what it sends until it closes.
class LoopbackServer {
 public:
  LoopbackServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 left in address lets bind take any free port, and getsockname then reads the chosen
    // one back into address.
    int length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no listening socket: " << WSAGetLastError();
    }
    port_ = ntohs(address.sin_port);
    // The thread reads until recv returns 0 when the client closes, or until it fails, so
    // received_ is complete only once the thread has ended.
    thread_ = std::thread([this] {
      client_ = accept(listener_, nullptr, nullptr);
      if (client_ == INVALID_SOCKET)
        return;
      char buffer[512];
      for (int n; (n = recv(client_, buffer, sizeof buffer, 0)) > 0;)
        received_.append(buffer, std::size_t(n));
    });
  }
  ~LoopbackServer() {
    closesocket(listener_);  // ends an accept still waiting
    if (thread_.joinable())
      thread_.join();
    if (client_ != INVALID_SOCKET)
      closesocket(client_);
    WSACleanup();
  }
  std::string Name() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
  std::uint16_t Port() const { return port_; }
  // Waits until the client has closed, then returns what it sent.
  std::string ReceivedAll() {
    // Joining first means received_ is read only after the thread's last append; the destructor's
    // joinable check then skips a second join.
    thread_.join();
    return received_;
  }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
  std::string received_;
  std::thread thread_;
};

TEST(NetworkLine, FramesReachARawTcpServerByteForByte) {
  LoopbackServer server;
  SerialPort port;
  port.SetPort(server.Name());
  port.Open();
  std::string everyByte;
  for (int b = 0; b < 256; ++b)
    everyByte.push_back(char(b));
  EXPECT_EQ(port.Write(Frame(1)), 8);
  EXPECT_EQ(port.Write(everyByte), 256);
  port.Close();
  EXPECT_EQ(server.ReceivedAll(), Frame(1) + everyByte);
}

TEST(NetworkLine, RefusedConnectionGivesWinsocksCode) {
  std::uint16_t free = 0;
  {
    // The knock connects and closes so the server thread's accept and recv finish; leaving the
    // block closes the listener and frees the port for the refused connect.
    LoopbackServer taken;  // a port that was free a moment ago, closed again at once
    free = taken.Port();
    SerialPort knock;
    knock.SetPort(taken.Name());
    knock.Open();
    knock.Close();
  }
  SerialPort port;
  port.SetPort("tcp://127.0.0.1:" + std::to_string(free));
  EXPECT_EQ(ErrorOf([&] { port.Open(); }),
            "Unable to open com port (Error: " + std::to_string(WSAECONNREFUSED) + ")");
  EXPECT_FALSE(port.Connected());
}

}  // namespace
