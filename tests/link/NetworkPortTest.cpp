#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "link/private/NetworkLine.h"
#include "posix/PseudoTerminal.h"
#include "tests/support/Ser2Net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Mode = Ser2Net::Mode;
using Clock = std::chrono::steady_clock;

std::string Frame(unsigned char key) {
  const unsigned char bytes[] = {0x3E, key, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0D};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values)
    out.push_back(char(v));
  return out;
}

std::string ErrorText(const char* step, int code) {
  return std::string(step) + " (Error: " + std::to_string(code) + ")";
}

// The message of the SerialPortError that action raises; fails the test when it raises nothing.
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

template <typename Action>
SerialErrorKind KindOf(Action action) {
  try {
    action();
  } catch (const SerialPortError& error) {
    return error.Kind();
  }
  ADD_FAILURE() << "no SerialPortError raised";
  return SerialErrorKind::kOther;
}

const char* ModeName(Mode mode) {
  return mode == Mode::kRaw ? "tcp" : "rfc2217";
}

// A port that must never look at local devices: network names bypass the resolver.
SerialPort NetworkOnlyPort() {
  return SerialPort([](const std::string& name) {
    ADD_FAILURE() << "resolver asked for " << name;
    return std::string();
  });
}

class NetworkPortTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    if (Ser2Net::Program().empty())
      GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh test installs it)";
  }

  void Start(const std::string& lineSettings = "9600n81") {
    server_ = std::make_unique<Ser2Net>(controller_.SlavePath(), GetParam(), lineSettings);
    port_.SetPort(server_->PortName());
  }

  PseudoTerminal controller_;
  std::unique_ptr<Ser2Net> server_;
  SerialPort port_ = NetworkOnlyPort();
};

INSTANTIATE_TEST_SUITE_P(BothProtocols, NetworkPortTest,
                         ::testing::Values(Mode::kRaw, Mode::kRfc2217),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

TEST_P(NetworkPortTest, FramesArriveByteForByteAndTheLineReopens) {
  Start();
  port_.Open();
  ASSERT_TRUE(port_.Connected());
  // Every byte value, 0xFF (Telnet's IAC) and CR NUL among them, passes unaltered.
  std::string everyByte;
  for (int b = 0; b < 256; ++b)
    everyByte.push_back(char(b));
  const std::string frames = Frame(1) + Frame(100) + Frame(0xFF);
  EXPECT_EQ(port_.Write(Frame(1)), 8);
  EXPECT_EQ(port_.Write(Frame(100)), 8);
  EXPECT_EQ(port_.Write(Frame(0xFF)), 8);
  EXPECT_EQ(port_.Write(everyByte), 256);
  EXPECT_EQ(controller_.Read(frames.size() + 256), frames + everyByte) << server_->Log();

  port_.Close();
  EXPECT_FALSE(port_.Connected());
  port_.Open();
  EXPECT_EQ(port_.Write(Frame(7)), 8);
  EXPECT_EQ(controller_.Read(8), Frame(7)) << server_->Log();
}

// ser2net's own settings for the device are 19200 with 2 stop bits: raw TCP keeps them, RFC 2217
// sets the local port's. (A pseudo-terminal holds no parity and always 8 data bits, so speed and
// stop bits are what shows.)
TEST_P(NetworkPortTest, LineSettingsAreTheServersOrSetByRfc2217) {
  Start("19200n82");
  port_.Open();
  ASSERT_EQ(port_.Write(Frame(3)), 8);
  ASSERT_EQ(controller_.Read(8), Frame(3));  // the server has the device open and set now

  const int fd = ::open(controller_.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  ::close(fd);
  if (GetParam() == Mode::kRfc2217) {
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(cfgetispeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t(CS8));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
  } else {
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    EXPECT_EQ(tio.c_cflag & CSTOPB, tcflag_t(CSTOPB));
  }
}

TEST_P(NetworkPortTest, DroppedConnectionFailsTheWriteAndTheLineStillCloses) {
  Start();
  port_.Open();
  ASSERT_EQ(port_.Write(Frame(1)), 8);
  ASSERT_EQ(controller_.Read(8), Frame(1));
  server_->Kill();

  // The server's end is closed at once; a write may still go out before its reset comes back.
  std::string message;
  for (int attempt = 0; attempt < 20 && message.empty(); ++attempt) {
    try {
      port_.Write(Frame(2));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } catch (const SerialPortError& error) {
      message = error.what();
    }
  }
  EXPECT_TRUE(message == ErrorText(SerialStep::kWriteFile, ECONNRESET) ||
              message == ErrorText(SerialStep::kWriteFile, EPIPE))
      << message;
  // Each write after it fails the same way, as on a local line that has gone.
  EXPECT_NE(ErrorOf([&] { port_.Write(Frame(3)); }).find(SerialStep::kWriteFile),
            std::string::npos);
  EXPECT_TRUE(port_.Connected());
  port_.Close();
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(ErrorOf([&] { port_.Open(); }), ErrorText(SerialStep::kOpen, ECONNREFUSED));
  EXPECT_EQ(KindOf([&] { port_.Open(); }), SerialErrorKind::kRefused);
}

// The controller reads nothing: ser2net stops reading and its connection holds what comes. Each
// write still ends within its time limit, and once the controller reads again everything taken
// arrives in order. (Filling the kernel's buffers behind ser2net takes minutes; the writes cut
// short by a full server are tried against a scripted one below.)
TEST_P(NetworkPortTest, ControllerThatReadsNothingLosesNothingTaken) {
  Start();
  const std::size_t filler = controller_.FillLine();
  ASSERT_GT(filler, 0u);
  port_.Open();
  std::string taken;
  const auto until = Clock::now() + std::chrono::seconds(2);
  for (unsigned key = 1; Clock::now() < until; ++key) {
    const std::string frame = Frame(static_cast<unsigned char>(key % 200));
    const auto start = Clock::now();
    const std::int64_t written = port_.Write(frame);
    ASSERT_LT(Clock::now() - start, std::chrono::seconds(20));  // bounded by its limit (1.8 s)
    ASSERT_TRUE(written >= 0 && written <= 8) << written;
    taken += frame.substr(0, std::size_t(written));
  }
  ASSERT_FALSE(taken.empty());

  const std::string expected = std::string(filler, '\xAA') + taken;
  std::string received;
  while (received.size() < expected.size()) {
    const std::string more = controller_.Read(expected.size() - received.size(), 3000);
    if (more.empty())
      break;
    received += more;
  }
  EXPECT_EQ(received.size(), expected.size()) << server_->Log();
  EXPECT_TRUE(received == expected) << "stream differs";
  EXPECT_EQ(port_.Write(Frame(9)), 8);
  EXPECT_EQ(controller_.Read(8), Frame(9));
}

TEST(NetworkPort, RefusedConnectionIsAPortThatDoesNotOpen) {
  const std::uint16_t free = FreeLoopbackPort();
  for (const std::string scheme : {"tcp", "rfc2217"}) {
    // localhost is tried on 127.0.0.1 and ::1 without asking any name service.
    for (const std::string host : {"127.0.0.1", "[::1]", "localhost"}) {
      const std::string name = scheme + "://" + host + ":" + std::to_string(free);
      SCOPED_TRACE(name);
      SerialPort port = NetworkOnlyPort();
      port.SetPort(name);
      EXPECT_EQ(ErrorOf([&] { port.Open(); }), ErrorText(SerialStep::kOpen, ECONNREFUSED));
      EXPECT_FALSE(port.Connected());
    }
  }
}

TEST(NetworkPort, IllFormedNameDoesNotOpen) {
  SerialPort port = NetworkOnlyPort();
  port.SetPort("tcp://127.0.0.1");
  EXPECT_EQ(ErrorOf([&] { port.Open(); }), ErrorText(SerialStep::kOpen, EINVAL));
  EXPECT_EQ(KindOf([&] { port.Open(); }), SerialErrorKind::kMissing);
  EXPECT_FALSE(port.Connected());
}

TEST(NetworkPort, NameLookupThatHangsEndsAtTheOpeningDeadline) {
  const auto hangs = [](const std::string&, std::uint16_t, bool numericOnly) {
    if (!numericOnly)
      std::this_thread::sleep_for(std::chrono::seconds(30));
    return LookupResult{{}, ENXIO};
  };
  NetworkPortName name{NetworkPortName::Protocol::kRawTcp, "controller.rack", 4001};
  const auto start = Clock::now();
  EXPECT_EQ(ErrorOf([&] { NetworkLine line(name, hangs); }),
            ErrorText(SerialStep::kOpen, ETIMEDOUT));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));  // not the lookup's 30 s

  const auto notFound = [](const std::string&, std::uint16_t, bool) {
    return LookupResult{{}, ENXIO};
  };
  EXPECT_EQ(ErrorOf([&] { NetworkLine line(name, notFound); }),
            ErrorText(SerialStep::kOpen, ENXIO));
}

// A server on 127.0.0.1 that sends each reply after something came from the client, then reads
// until the client closes; one that holds reads nothing more until Resume, with a receive buffer
// as small as the system allows, so that it is full after a few kilobytes.
class ScriptedServer {
 public:
  explicit ScriptedServer(std::vector<std::string> replies, std::string scheme = "rfc2217",
                          bool holds = false)
      : scheme_(std::move(scheme)), holding_(holds) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (holds) {
      const int smallest = 1;  // the system raises it to its minimum
      setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no listening socket";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, replies = std::move(replies)] {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0)
        return;
      char buffer[512];
      for (const std::string& reply : replies) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
          break;
        Keep(buffer, std::size_t(n));
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !holding_; });
      }
      for (ssize_t n; (n = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        Keep(buffer, std::size_t(n));
      ::close(client);
    });
  }
  ~ScriptedServer() {
    Resume();
    ::shutdown(listener_, SHUT_RDWR);  // ends an accept still waiting
    thread_.join();
    ::close(listener_);
  }
  std::string Name() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

  // Lets a holding server read again.
  void Resume() {
    const std::lock_guard lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }
  // Returns everything received, once it has at least count bytes or 3 s have passed.
  std::string Received(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(3), [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  void Keep(const char* bytes, std::size_t count) {
    const std::lock_guard lock(mutex_);
    received_.append(bytes, count);
    changed_.notify_all();
  }

  std::string scheme_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_;
  std::string received_;
  std::thread thread_;
};

constexpr int kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kSb = 250, kSe = 240;

std::string Agree() {
  return Bytes({kIac, kDo, 0, kIac, kWill, 0, kIac, kDo, 44});
}

std::string Answer(std::initializer_list<int> message) {
  return Bytes({kIac, kSb, 44}) + Bytes(message) + Bytes({kIac, kSe});
}

std::string RightAnswers() {
  return Answer({105, 9}) + Answer({105, 12}) + Answer({101, 0, 0, 0x25, 0x80}) + Answer({102, 8}) +
         Answer({103, 1}) + Answer({104, 1}) + Answer({105, 1});
}

TEST(Rfc2217Server, AnswersDecideWhetherTheLineOpens) {
  struct Case {
    const char* what;
    std::vector<std::string> replies;
    std::string error;  // empty: opens
  };
  const Case cases[] = {
      {"right answers", {Agree(), RightAnswers()}, ""},
      {"no COM-PORT-OPTION",
       {Bytes({kIac, kDo, 0, kIac, kWill, 0, kIac, kDont, 44})},
       ErrorText(SerialStep::kSetCommState, EPROTONOSUPPORT)},
      {"another speed",
       {Agree(), Answer({105, 1}) + Answer({101, 0, 0, 0x4B, 0x00}) + Answer({102, 8}) +
                     Answer({103, 1}) + Answer({104, 1})},
       ErrorText(SerialStep::kSetCommState, EPROTO)},
      {"DTR left on",
       {Agree(), Answer({105, 8}) + RightAnswers()},
       ErrorText(SerialStep::kSetCommState, EPROTO)},
      {"no answers", {Agree()}, ErrorText(SerialStep::kSetCommState, ETIMEDOUT)},
      {"no Telnet at all", {}, ErrorText(SerialStep::kSetCommState, ETIMEDOUT)},
      {"binary refused, then right answers",
       {Bytes({kIac, kDont, 0, kIac, kWont, 0, kIac, kDo, 44}), RightAnswers()},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(c.replies);
    SerialPort port = NetworkOnlyPort();
    port.SetPort(server.Name());
    const auto start = Clock::now();
    if (c.error.empty()) {
      port.Open();
      EXPECT_TRUE(port.Connected());
      EXPECT_EQ(port.Write(Frame(13)), 8);
      port.Close();
    } else {
      EXPECT_EQ(ErrorOf([&] { port.Open(); }), c.error);
      EXPECT_FALSE(port.Connected());
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));  // never more than the deadline
  }
}

// A server that reads nothing more: the connection fills up, and the writes end short within
// their time limit, raising nothing; once it reads again everything taken arrives, in order.
TEST(StalledServer, WritesEndShortAndLoseNothingTaken) {
  for (const bool rfc2217 : {false, true}) {
    SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
    ScriptedServer server(
        rfc2217 ? std::vector<std::string>{Agree(), RightAnswers()} : std::vector<std::string>{},
        rfc2217 ? "rfc2217" : "tcp", true);
    SerialPort port = NetworkOnlyPort();
    port.SetPort(server.Name());
    port.Open();
    std::string taken;
    std::int64_t written = 8;
    Clock::duration lastTook{};
    for (unsigned key = 1; written == 8 && key < 1'000'000; ++key) {
      const std::string frame = Frame(static_cast<unsigned char>(key % 200));
      const auto start = Clock::now();
      written = port.Write(frame);
      lastTook = Clock::now() - start;
      ASSERT_TRUE(written >= 0 && written <= 8) << written;
      taken += frame.substr(0, std::size_t(written));
    }
    ASSERT_LT(written, 8) << "the line never stalled";
    EXPECT_GE(lastTook, std::chrono::milliseconds(1700));  // it waited out its limit (1.8 s)...
    EXPECT_LT(lastTook, std::chrono::seconds(20));         // ...and no more

    server.Resume();
    const std::string received = server.Received(taken.size());
    ASSERT_GE(received.size(), taken.size());
    // Over Telnet the negotiation comes first; frames without 0xFF pass unaltered.
    EXPECT_TRUE(received.compare(received.size() - taken.size(), taken.size(), taken) == 0);
    EXPECT_EQ(port.Write(Frame(9)), 8);
    EXPECT_EQ(server.Received(received.size() + 8).substr(received.size()), Frame(9));
  }
}

// A server that neither reads nor closes: closing waits for it a moment, then ends anyway.
TEST(SilentServer, ClosingEndsWithoutItsAnswer) {
  ScriptedServer server({}, "tcp", true);
  SerialPort port = NetworkOnlyPort();
  port.SetPort(server.Name());
  port.Open();
  ASSERT_EQ(port.Write(Frame(1)), 8);
  ASSERT_EQ(server.Received(0), "");  // held: nothing read yet
  const auto start = Clock::now();
  port.Close();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));  // never more than kCloseTime (0.5 s)
  EXPECT_FALSE(port.Connected());
  server.Resume();
  EXPECT_EQ(server.Received(8), Frame(1));  // what was sent before the close still arrives
}

// A serial port server as ser2net is at a client's close: it hands the bytes to a line that
// carries one per 1.04 ms (9600 bits per second), and once the client's side has ended it drops
// what the line has not carried yet. Over RFC 2217 it answers the opening and each speed request.
class DroppingServer {
 public:
  explicit DroppingServer(bool rfc2217) : rfc2217_(rfc2217) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no listening socket";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~DroppingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
      thread_.join();
    ::close(listener_);
  }
  std::string Name() const {
    return std::string(rfc2217_ ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port_);
  }
  // Returns what the line carried, once the client has closed.
  std::string Carried() {
    thread_.join();
    return carried_;
  }

 private:
  void Serve() {
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      return;
    char buffer[512];
    if (rfc2217_) {
      for (const std::string& reply : {Agree(), RightAnswers()}) {
        if (::recv(client, buffer, sizeof buffer, 0) <= 0)
          break;
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
    const std::string askSpeed = Bytes({kIac, kSb, 44, 1, 0, 0, 0, 0, kIac, kSe});
    std::vector<std::pair<char, Clock::time_point>> line;  // each byte and when it has left
    Clock::time_point lineFree{};
    for (;;) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      const auto now = Clock::now();
      if (n <= 0) {
        for (const auto& [byte, left] : line) {
          if (left <= now)
            carried_.push_back(byte);
        }
        break;
      }
      std::string data(buffer, std::size_t(n));
      bool answer = false;
      for (std::size_t at; (at = data.find(askSpeed)) != std::string::npos; answer = true)
        data.erase(at, askSpeed.size());
      for (const char byte : data) {
        lineFree = std::max(lineFree, now) + std::chrono::microseconds(1042);
        line.emplace_back(byte, lineFree);
      }
      if (answer) {
        const std::string speed = Answer({101, 0, 0, 0x25, 0x80});
        ::send(client, speed.data(), speed.size(), MSG_NOSIGNAL);
      }
    }
    ::close(client);
  }

  bool rfc2217_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::string carried_;
  std::thread thread_;
};

// A frame reported as sent reaches the line even when the port is closed right after it.
TEST(DroppingServer, FrameWrittenJustBeforeClosingReachesTheLine) {
  for (const bool rfc2217 : {false, true}) {
    SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
    DroppingServer server(rfc2217);
    SerialPort port = NetworkOnlyPort();
    port.SetPort(server.Name());
    port.Open();
    ASSERT_EQ(port.Write(Frame(1)), 8);
    ASSERT_EQ(port.Write(Frame(2)), 8);
    port.Close();
    EXPECT_EQ(server.Carried(), Frame(1) + Frame(2));
  }
}

}  // namespace
