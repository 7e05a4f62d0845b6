// Servers that flood the line: opening, writing and memory stay bounded whatever they send.
#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "tests/support/FloodingServer.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Script = FloodingServer::Script;

constexpr int kIac = 255, kWill = 251, kDo = 253, kSb = 250, kSe = 240;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values)
    out.push_back(char(v));
  return out;
}

std::string Times(const std::string& part, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += part;
  return out;
}

std::string Frame(unsigned char key) {
  return Bytes({0x3E, key, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0D});
}

std::string ErrorText(const char* step, int code) {
  return std::string(step) + " (Error: " + std::to_string(code) + ")";
}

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

SerialPort NetworkOnlyPort() {
  return SerialPort([](const std::string& name) {
    ADD_FAILURE() << "resolver asked for " << name;
    return std::string();
  });
}

// Runs action on a thread of the lowest priority that shares one CPU with the server's flood, as a
// client on a busy machine would: the flood then comes faster than the client reads it.
void BehindFlood(const Script& script, const std::function<void(FloodingServer&)>& action) {
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    FloodingServer server(script);  // its thread shares the CPU
    std::thread([&] {
      setpriority(PRIO_PROCESS, pid_t(gettid()), 19);  // this thread and the line's own
      try {
        action(server);
      } catch (const SerialPortError& error) {
        ADD_FAILURE() << error.what();
      }
    }).join();
  }).join();
}

// While the server sends without pause, each frame leaves at once and whole: the reader never
// keeps the writer waiting, and the write sends before it reads.
TEST(FloodingServer, FramesLeaveAtOnceWhateverTheServerSends) {
  struct Case {
    const char* what;
    const char* scheme;
    Script script;
  };
  const Case cases[] = {
      {"raw data", "tcp", {{}, std::string(65536, '\xAA'), 0ms, 20'000ms}},
      {"COM-PORT notifications after the opening",
       "rfc2217",
       {{Agree(), RightAnswers()}, Times(Answer({107, 0}), 4096), 0ms, 20'000ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BehindFlood(c.script, [&](FloodingServer& server) {
      SerialPort port = NetworkOnlyPort();
      port.SetPort(server.Name(c.scheme));
      port.Open();
      const std::size_t opening = server.Received(0, 0ms).size();
      std::string sent;
      for (unsigned char key = 1; key <= 20; ++key) {
        ASSERT_EQ(port.Write(Frame(key)), 8);
        sent += Frame(key);
        // Generous: a frame takes a millisecond here; the flood lasts 20 s.
        const std::string received = server.Received(opening + sent.size(), 5s);
        ASSERT_EQ(received.size(), opening + sent.size()) << "frame " << int(key);
        EXPECT_EQ(received.substr(opening), sent);
      }
    });
  }
}

// A server that asks for an option without pause (from the first frame on) and reads none of the
// answers: what is owed to it stays bounded, and the line ends with an error once the server has
// taken none of it for long.
TEST(FloodingServer, ServerThatReadsNoAnswersEndsTheLine) {
  FloodingServer server({{Agree(), RightAnswers(), ""},
                         Times(Bytes({kIac, kDo, 5}), 4096),
                         0ms,
                         60'000ms,
                         /*deaf=*/true});
  SerialPort port = NetworkOnlyPort();
  port.SetPort(server.Name("rfc2217"));
  port.Open();
  ASSERT_EQ(port.Write(Frame(1)), 8);
  std::string message;
  const auto until = Clock::now() + 40s;  // kOwedTime is 5 s
  while (message.empty() && Clock::now() < until) {
    try {
      port.Write(Frame(5));
    } catch (const SerialPortError& error) {
      message = error.what();
    }
  }
  EXPECT_EQ(message, ErrorText(SerialStep::kWriteFile, ETIMEDOUT));
  port.Close();
}

// Opening gives up at its deadline even while data keeps coming: here a subnegotiation that never
// ends, for longer than any deadline.
TEST(FloodingServer, OpeningEndsAtItsDeadlineWhileDataKeepsComing) {
  const Script script{{Agree() + Bytes({kIac, kSb, 44})}, std::string(65536, 1), 0ms, 30'000ms};
  BehindFlood(script, [](FloodingServer& server) {
    SerialPort port = NetworkOnlyPort();
    port.SetPort(server.Name("rfc2217"));
    const auto start = Clock::now();
    std::string message;
    try {
      port.Open();
    } catch (const SerialPortError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, ErrorText(SerialStep::kSetCommState, ETIMEDOUT));
    EXPECT_LT(Clock::now() - start, 10s);  // the deadline is 1.8 s; the flood lasts 30 s
    EXPECT_FALSE(port.Connected());
  });
}

}  // namespace
