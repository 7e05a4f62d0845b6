// Debian's irsend, the lircd client that test labs already use, against the server.
#include "lirc/LircServer.h"

#include "tests/cli/ChildProcess.h"
#include "tests/lirc/FakeController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const char* const kIrsend = "/usr/bin/irsend";

class IrsendTest : public ::testing::Test {
 protected:
  IrsendTest() {
    // mkdtemp fills in the XXXXXX of name in place; folder copies the result before name goes out
    // of scope.
    char name[] = "/tmp/orvix-irsend-XXXXXX";
    folder = mkdtemp(name);
    socketPath = folder / "orvix" / "lircd";
    // Index 0 is channel 1. KeyNames(c) returns keys[c - 1], so keys[4][11] names key 12 of
    // channel 5, which LIST shows as 000000000000000c.
    controller.channels[0] = "TV";
    controller.channels[4] = "机顶盒";
    controller.keys[0][0] = "Power";
    controller.keys[0][1] = "Vol up";
    controller.keys[4][11] = "音量+";
    LircServerOptions options;
    options.socketPath = socketPath;
    options.tcpAddress = "0";
    // The first value is the frame interval and the last is the version text (LircCommandsTest
    // checks both); 20 ms keeps repeated frames quick.
    options.commands = {20ms, 30s, "0.10.1 test"};
    server = std::make_unique<LircServer>(controller, options);
  }
  ~IrsendTest() override {
    // The destructor body runs before members are destroyed, so the server is reset here to be
    // gone before its folder is removed.
    server.reset();
    std::filesystem::remove_all(folder);
  }

  void SetUp() override {
    // A failure in SetUp skips the test body, so no test runs irsend when it is absent.
    if (access(kIrsend, X_OK) != 0) {
      GTEST_FAIL() << kIrsend << " is missing: scripts/install-deps.sh test brings it (lirc)";
    }
  }

  // Runs irsend on the server's socket with arguments; its outputs are joined.
  RunResult Irsend(std::vector<std::string> arguments) {
    // irsend takes -d and the socket path before the directive.
    arguments.insert(arguments.begin(), {"-d", socketPath.native()});
    RunResult result = RunProgram(kIrsend, arguments);
    // stderr is appended so a reason can be found whichever stream irsend wrote it to.
    result.out += result.err;
    return result;
  }

  std::filesystem::path folder;
  std::filesystem::path socketPath;
  FakeController controller;
  std::unique_ptr<LircServer> server;
};

TEST_F(IrsendTest, SendsCodesByNameAndNumberWithRepeats) {
  // Three codes; then one; then one with two repeats: three frames, as lircd sends it.
  EXPECT_EQ(Irsend({"send_once", "TV", "Power", "2", "100"}).status, 0);
  EXPECT_EQ(Irsend({"send_once", "机顶盒", "音量+"}).status, 0);
  EXPECT_EQ(Irsend({"-#", "2", "send_once", "ir5", "12"}).status, 0);
  const auto frames = controller.Frames();
  std::vector<std::pair<int, int>> sent;  // channel, key; select frames as key 0
  for (const auto& f : frames) {
    sent.emplace_back(f.channel, f.key);
  }
  // The second and third runs both go to channel 5, so one select frame comes before their four
  // key frames: one plus two repeats' worth of three.
  EXPECT_EQ(sent,
            (std::vector<std::pair<int, int>>{
                {1, 0}, {1, 1}, {1, 2}, {1, 100}, {5, 0}, {5, 12}, {5, 12}, {5, 12}, {5, 12}}));
}

TEST_F(IrsendTest, SendsOverTcp) {
  // The server picked the TCP port itself, so it is read back here.
  const std::string address = "127.0.0.1:" + std::to_string(server->TcpPort());
  const RunResult result = RunProgram(kIrsend, {"-a", address, "send_once", "tv", "power"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto frames = controller.Frames();
  // One select frame for channel 1, then the key frame.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].key, 1);
  // rfind with position 0 equals 0 only when origin starts with the prefix.
  EXPECT_EQ(frames[1].origin.rfind("lirc 127.0.0.1:", 0), 0u) << frames[1].origin;
}

TEST_F(IrsendTest, ListsRemotesAndCodesByTheNamesThatReachThem) {
  const RunResult remotes = Irsend({"list", "", ""});
  EXPECT_EQ(remotes.status, 0);
  // Channel 5 is listed by its stored name; unnamed channels are listed as IR followed by their
  // number.
  EXPECT_NE(remotes.out.find("TV\nIR2\nIR3\nIR4\n机顶盒\nIR6\nIR7\nIR8\n"), std::string::npos)
      << remotes.out;
  const RunResult codes = Irsend({"list", "TV", ""});
  EXPECT_EQ(codes.status, 0);
  // Key 2's stored name "Vol up" is not one word, so it is listed as "2"; keys without names are
  // listed by number, up to 0x64, which is 100.
  EXPECT_NE(codes.out.find("0000000000000001 Power\n0000000000000002 2\n0000000000000003 3\n"),
            std::string::npos)
      << codes.out;
  EXPECT_NE(codes.out.find("0000000000000064 100\n"), std::string::npos);
  const RunResult one = Irsend({"list", "机顶盒", "音量+"});
  EXPECT_NE(one.out.find("000000000000000c 音量+\n"), std::string::npos) << one.out;
}

TEST_F(IrsendTest, RefusalsEndIrsendWithAnErrorAndTheReason) {
  const struct {
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {{"send_once", "Radio", "1"}, "unknown remote: \"Radio\""},
      {{"send_once", "TV", "Vol"}, "unknown command: \"Vol\""},
      {{"send_once", "TV", "101"}, "unknown command: \"101\""},
      {{"send_stop", "TV", "1"}, "not repeating"},
  };
  for (const auto& c : cases) {
    const RunResult result = Irsend(c.arguments);
    // The remote name identifies the failing case.
    EXPECT_NE(result.status, 0) << c.arguments[1];
    EXPECT_NE(result.out.find(c.reason), std::string::npos) << result.out;
  }
  // irsend shows no reason for this one.
  EXPECT_NE(Irsend({"set_transmitters", "TV", "1"}).status, 0);
  // None of the refused directives reached the controller.
  EXPECT_TRUE(controller.Frames().empty());
}

TEST_F(IrsendTest, AKeyHeldInOneRunIsLetGoInAnother) {
  ASSERT_EQ(Irsend({"send_start", "TV", "Power"}).status, 0);
  // The result is not checked: this waits up to 20 s for the hold to be repeating before the busy
  // check.
  controller.WaitForKeyFrames(4);
  const RunResult busy = Irsend({"send_once", "TV", "2"});
  EXPECT_NE(busy.status, 0);
  EXPECT_NE(busy.out.find("busy: repeating"), std::string::npos) << busy.out;
  // A hold blocks only its own channel.
  EXPECT_EQ(Irsend({"send_once", "IR2", "2"}).status, 0);  // another channel is free
  ASSERT_EQ(Irsend({"send_stop", "TV", "Power"}).status, 0);
  const std::size_t atStop = KeyFrameCount(controller.Frames());
  std::this_thread::sleep_for(200ms);
  // One key frame may already be under way when the stop arrives, so at most one more is allowed.
  EXPECT_LE(KeyFrameCount(controller.Frames()), atStop + 1);
  for (const auto& f : controller.Frames()) {
    EXPECT_TRUE(f.select || (f.channel == 1 && f.key == 1) || (f.channel == 2 && f.key == 2));
  }
}

// All eight clients are started before any is waited for, so their requests reach the server at
// the same time.
TEST_F(IrsendTest, EightClientsAtOnceEachReachTheChannelTheyNamed) {
  std::vector<std::unique_ptr<ChildProcess>> clients;
  for (int c = 1; c <= 8; ++c) {
    std::vector<std::string> arguments = {"-d", socketPath.native(), "send_once",
                                          "IR" + std::to_string(c)};
    for (int k = 1; k <= 4; ++k) {
      // Key 10c + k encodes its channel as key / 10; for example, IR3 sends 31 to 34.
      arguments.push_back(std::to_string(10 * c + k));
    }
    clients.push_back(std::make_unique<ChildProcess>(kIrsend, arguments));
  }
  for (auto& client : clients) {
    EXPECT_EQ(client->Wait(), 0) << client->Errors();
  }
  const auto frames = controller.Frames();
  EXPECT_EQ(KeyFrameCount(frames), 32u);
  int selected = 0;
  std::map<int, std::set<int>> keysByChannel;
  for (const auto& f : frames) {
    if (f.select) {
      selected = f.channel;
      continue;
    }
    // Each key frame must follow its own channel's select frame, so frames from different clients
    // never interleave.
    EXPECT_EQ(f.channel, selected);
    EXPECT_EQ(f.key / 10, f.channel) << "key " << f.key << " landed on channel " << f.channel;
    keysByChannel[f.channel].insert(f.key);
  }
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(keysByChannel[c], (std::set<int>{10 * c + 1, 10 * c + 2, 10 * c + 3, 10 * c + 4}));
  }
}

}  // namespace
