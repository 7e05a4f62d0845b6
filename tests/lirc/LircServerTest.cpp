// The server on its sockets: the socket file's place and modes, many clients at once, and clients
// that misbehave.
#include "lirc/LircServer.h"

#include "tests/lirc/FakeController.h"
#include "tests/lirc/LircClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The full framed reply to VERSION; its last data line is the version text passed in Options, so
// changing one means changing the other.
const std::string kVersionReply = "BEGIN\nVERSION\nSUCCESS\nDATA\n1\n0.10.1 test\nEND\n";

// Each test gets a fresh temporary folder, and the socket sits in an "orvix" subfolder that the
// fixture never creates, so the server makes that subfolder itself and the first test can check
// its mode.
class LircServerTest : public ::testing::Test {
 protected:
  LircServerTest() {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array rather than a
    // pointer to a literal.
    char name[] = "/tmp/orvix-lirc-XXXXXX";
    folder = mkdtemp(name);
    socketPath = folder / "orvix" / "lircd";
    // Channel 0 is named TV and its key 0 Power, so a request for "TV Power" reaches channel 1,
    // key 1: the select frame carries channel 1 and LIST reports the code 0000000000000001.
    controller.channels[0] = "TV";
    controller.keys[0][0] = "Power";
  }
  ~LircServerTest() override {
    // The server goes first so it removes its socket while the folder still exists; remove_all
    // then takes whatever is left.
    server.reset();
    std::filesystem::remove_all(folder);
  }

  LircServerOptions Options() {
    LircServerOptions options;
    options.socketPath = socketPath;
    // The 10 ms matches the one-frame-per-10-ms rate that the hold tests count on, and the version
    // text is the one kVersionReply expects.
    options.commands = {10ms, 30s, "0.10.1 test"};
    return options;
  }
  void Start() { server = std::make_unique<LircServer>(controller, Options()); }

  std::filesystem::path folder;
  std::filesystem::path socketPath;
  FakeController controller;
  std::unique_ptr<LircServer> server;
};

// lstat reports a link's own mode rather than its target's. The mask keeps the permission, setuid,
// setgid and sticky bits, so 0600 compares directly; a failed lstat leaves info zeroed and yields
// 0, which fails the expectation.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST_F(LircServerTest, SocketIsTheOwnersOnlyInAFolderOfItsOwnAndGoesWithTheServer) {
  Start();
  EXPECT_EQ(ModeOf(socketPath), 0600u);
  EXPECT_EQ(ModeOf(socketPath.parent_path()), 0700u);
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("VERSION\n"));
  EXPECT_EQ(client.ReadReplies(1), kVersionReply);
  // Destroying the server must remove the socket file.
  server.reset();
  EXPECT_FALSE(std::filesystem::exists(socketPath));
}

TEST_F(LircServerTest, ASocketLeftByAnEndedServerIsReplacedALiveOneIsNot) {
  // The folder is made by hand because the leftover socket is bound before any server exists.
  std::filesystem::create_directories(socketPath.parent_path());
  {
    // A socket file that nobody listens at any more.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    // bind creates the socket file; closing the descriptor leaves the file with nobody listening,
    // the state an ended server leaves behind.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  }
  // Start succeeds over the dead socket. A second server at the same path, where a live one now
  // listens, must throw.
  Start();
  // This constructs a temporary, so no second server outlives the expectation.
  EXPECT_THROW(LircServer(controller, Options()), LircServerError);
  // The first server still serves at its path.
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("VERSION\n"));
  EXPECT_EQ(client.ReadReplies(1), kVersionReply);
}

TEST_F(LircServerTest, AFileThatIsNotASocketIsLeftAlone) {
  std::filesystem::create_directories(socketPath.parent_path());
  // A regular file takes the socket's place: Start must throw with the path in its message and
  // must leave the file's contents untouched.
  std::ofstream(socketPath) << "notes";
  try {
    Start();
    // This is reached only when Start did not throw.
    FAIL() << "the server took the path of a file";
  } catch (const LircServerError& error) {
    EXPECT_NE(std::string(error.what()).find(socketPath.native()), std::string::npos);
  }
  std::ifstream kept(socketPath);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "notes");
}

TEST_F(LircServerTest, ServesTcpOnTheLoopbackAndRefusesBadAddresses) {
  LircServerOptions options = Options();
  // With no socket path, only the TCP listener runs. For tcpAddress "0" the test expects a port
  // above zero, read back from TcpPort.
  options.socketPath.clear();
  options.tcpAddress = "0";
  server = std::make_unique<LircServer>(controller, options);
  ASSERT_GT(server->TcpPort(), 0);
  LircClient client(server->TcpPort());
  ASSERT_TRUE(client.Write("SEND_ONCE TV Power\r\n"));
  // The reply repeats the request line with its \r kept.
  EXPECT_EQ(client.ReadReplies(1), "BEGIN\nSEND_ONCE TV Power\r\nSUCCESS\nEND\n");
  const auto frames = controller.Frames();
  // The two frames are the channel select and the key. rfind(prefix, 0) == 0 is a starts-with
  // check: the key frame's origin names the client's loopback address and port.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].origin.rfind("lirc 127.0.0.1:", 0), 0u) << frames[1].origin;

  // Every address but the empty one must be refused: no port, an empty port, a port above 65535,
  // and a name under .invalid, which never resolves.
  for (const char* bad : {"", "x", "127.0.0.1:", "127.0.0.1:99999", "no.such.host.invalid:1"}) {
    options.tcpAddress = bad;
    if (*bad == '\0') {
      continue;
    }
    EXPECT_THROW(LircServer(controller, options), LircServerError) << bad;
  }
}

TEST_F(LircServerTest, RequestsOnOneConnectionAreAnsweredInOrderSendsWaitingForTheirFrames) {
  Start();
  LircClient client(socketPath);
  // Four requests arrive in one write. The trailing 2 yields three key frames (frames 1 to 3 after
  // the select at 0). "IR3 7" names channel 3 and key 7 by number, giving frames 4 and 5.
  ASSERT_TRUE(client.Write("SEND_ONCE TV Power 2\nLIST TV Power\nSEND_ONCE IR3 7\nVERSION\n"));
  EXPECT_EQ(client.ReadReplies(4),
            "BEGIN\nSEND_ONCE TV Power 2\nSUCCESS\nEND\n"
            "BEGIN\nLIST TV Power\nSUCCESS\nDATA\n1\n0000000000000001 Power\nEND\n"
            "BEGIN\nSEND_ONCE IR3 7\nSUCCESS\nEND\n" +
                kVersionReply);
  const auto frames = controller.Frames();
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_TRUE(frames[0].select && frames[0].channel == 1);
  EXPECT_EQ(KeyFrameCount({frames.begin(), frames.begin() + 4}), 3u);
  EXPECT_TRUE(frames[4].select && frames[4].channel == 3);
  EXPECT_EQ(frames[5].key, 7);
}

TEST_F(LircServerTest, AFailedSendIsAnsweredAndTheConnectionStaysUsable) {
  Start();
  // The fake fails each send with this reason. The reply carries "transmission failed: " plus the
  // reason, and the following VERSION is still answered.
  controller.FailWith("Port Not Open");
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("SEND_ONCE TV Power\nVERSION\n"));
  EXPECT_EQ(client.ReadReplies(2),
            "BEGIN\nSEND_ONCE TV Power\nERROR\nDATA\n1\ntransmission failed: Port Not Open\nEND\n" +
                kVersionReply);
}

// The starting connection closes at the end of its block, so the hold must outlive the connection.
// SEND_STOP names by number the same channel and key that SEND_START named by text.
TEST_F(LircServerTest, AHeldKeyRepeatsUntilAnotherConnectionStopsIt) {
  Start();
  {
    LircClient start(socketPath);
    ASSERT_TRUE(start.Write("SEND_START TV Power\n"));
    EXPECT_EQ(start.ReadReplies(1), "BEGIN\nSEND_START TV Power\nSUCCESS\nEND\n");
  }
  controller.WaitForKeyFrames(5);
  LircClient stop(socketPath);
  ASSERT_TRUE(stop.Write("SEND_STOP IR1 1\n"));
  EXPECT_EQ(stop.ReadReplies(1), "BEGIN\nSEND_STOP IR1 1\nSUCCESS\nEND\n");
  const std::size_t atStop = KeyFrameCount(controller.Frames());
  // 200 ms is 20 frame intervals at 10 ms; at most one more key frame may appear.
  std::this_thread::sleep_for(200ms);
  // At most the frame that was out when the stop came.
  EXPECT_LE(KeyFrameCount(controller.Frames()), atStop + 1);
}

TEST_F(LircServerTest, AHeldKeyEndsAtTheBoundWithoutAStop) {
  LircServerOptions options = Options();
  // With a 200 ms bound and no stop, the repeats must end on their own.
  options.commands.holdBound = 200ms;
  server = std::make_unique<LircServer>(controller, options);
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("SEND_START TV Power\n"));
  client.ReadReplies(1);
  controller.WaitForKeyFrames(2);
  std::this_thread::sleep_for(2s);  // ten times the bound
  const std::size_t count = KeyFrameCount(controller.Frames());
  // 200 ms at one frame per 10 ms: 20 frames and the first at most.
  EXPECT_GE(count, 2u);
  // 20 repeats in 200 ms plus the first frame gives the upper bound of 21.
  EXPECT_LE(count, 21u);
  std::this_thread::sleep_for(300ms);
  // The count is unchanged 300 ms later, so the hold has ended.
  EXPECT_EQ(KeyFrameCount(controller.Frames()), count);
}

TEST_F(LircServerTest, ASlowSendHoldsUpNoOtherClient) {
  Start();
  // The fake holds each send until Release. The other client's VERSION is answered meanwhile, and
  // no key frame is recorded until then.
  controller.Hold();
  LircClient sender(socketPath);
  ASSERT_TRUE(sender.Write("SEND_ONCE TV Power\nVERSION\n"));
  LircClient other(socketPath);
  ASSERT_TRUE(other.Write("VERSION\n"));
  EXPECT_EQ(other.ReadReplies(1), kVersionReply);
  EXPECT_EQ(KeyFrameCount(controller.Frames()), 0u);
  controller.Release();
  EXPECT_EQ(sender.ReadReplies(2), "BEGIN\nSEND_ONCE TV Power\nSUCCESS\nEND\n" + kVersionReply);
}

TEST_F(LircServerTest, RequestsSentWhileASendIsOutAreLeftInTheSocketNotBuffered) {
  Start();
  controller.Hold();
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("SEND_ONCE TV Power\n"));
  std::string versions;
  // 1000 lines of 8 bytes each, 8000 bytes in all per write.
  for (int i = 0; i < 1000; ++i) {
    versions += "VERSION\n";
  }
  // The server stops reading: what is written stays in the sockets' own buffers.
  const std::size_t limit = 64u << 20;
  // While the send is held, under a quarter of the 64 MiB limit may be accepted, so the server
  // cannot be copying the backlog into its own memory.
  EXPECT_LT(client.WriteUntilRefused(versions, limit), limit / 4);
  controller.Release();
  const std::string replies = client.ReadReplies(3);
  // Only the first two replies are checked as a prefix; the rest of the VERSION backlog may still
  // be on its way.
  EXPECT_EQ(replies.rfind("BEGIN\nSEND_ONCE TV Power\nSUCCESS\nEND\n" + kVersionReply, 0), 0u);
}

TEST_F(LircServerTest, SilentClientsAndLinesWithoutEndHoldUpNobody) {
  Start();
  LircClient silent(socketPath);
  LircClient endless(socketPath);
  // 5000 bytes with no newline pass the 4096-byte bound. The error reply comes before the line
  // ends, and its request line is empty.
  ASSERT_TRUE(endless.Write(std::string(5000, 'A')));
  // Refused as soon as it passes the bound, not at its end.
  EXPECT_EQ(endless.ReadReplies(1),
            "BEGIN\n\nERROR\nDATA\n1\nline too long: more than 4096 bytes\nEND\n");
  // Another 1 MiB of the same unended line is discarded while a third client is still served.
  const std::string megabyte(1 << 20, 'B');
  ASSERT_TRUE(endless.Write(megabyte));
  LircClient other(socketPath);
  ASSERT_TRUE(other.Write("VERSION\n"));
  EXPECT_EQ(other.ReadReplies(1), kVersionReply);
  // Once the long line ends, the connection answers again.
  ASSERT_TRUE(endless.Write("\nVERSION\n"));
  EXPECT_EQ(endless.ReadReplies(1), kVersionReply);
}

TEST_F(LircServerTest, AThousandConnectionsCostABoundedNumberAndNewClientsAreServed) {
  // The soft descriptor limit is raised to the hard limit or 4096, whichever is lower. The
  // clients' ends and the server's sockets share this process's table, so 1100 are needed.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
  setrlimit(RLIMIT_NOFILE, &limit);
  ASSERT_GE(limit.rlim_cur, 1100u) << "too few descriptors for this test";

  LircServerOptions options = Options();
  // A cap of 100 against 1001 connections forces the server to close idle ones.
  options.maxClients = 100;
  server = std::make_unique<LircServer>(controller, options);
  std::vector<std::unique_ptr<LircClient>> idle;
  for (int i = 0; i < 1000; ++i) {
    idle.push_back(std::make_unique<LircClient>(socketPath));
    // A negative fd means the connect failed at this index.
    ASSERT_GE(idle.back()->fd(), 0) << i;
  }
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("VERSION\n"));
  EXPECT_EQ(client.ReadReplies(1), kVersionReply);
  // The oldest idle ones were closed to keep the count bounded.
  EXPECT_TRUE(idle.front()->ClosedByServer());
}

TEST_F(LircServerTest, AClientGoneInTheMiddleOfAReplyHarmsNobody) {
  Start();
  // Each of 20 rounds queues 200 LIST replies, reads none and closes, so the server's writes meet
  // a closed peer. The final VERSION shows that it still serves.
  for (int round = 0; round < 20; ++round) {
    LircClient rude(socketPath);
    std::string many;
    for (int i = 0; i < 200; ++i) {
      many += "LIST IR1\n";
    }
    ASSERT_TRUE(rude.Write(many));
    rude.ReadReplies(0);
    rude.Close();
  }
  LircClient client(socketPath);
  ASSERT_TRUE(client.Write("VERSION\n"));
  EXPECT_EQ(client.ReadReplies(1), kVersionReply);
}

}  // namespace
