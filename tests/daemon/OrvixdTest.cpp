// orvixd as a process: the simulator as its controller, Debian's irsend and orvix-send as clients.
#include "settings/GbkText.h"
#include "tests/cli/ChildProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tests rely on this absolute path. SetUp refuses to run when nothing executable is there.
const char* const kIrsend = "/usr/bin/irsend";

// Channel 3 is "TV", its key 37 "Power"; channel 5 is "机顶盒", its key 12 "音量+".
constexpr char kSettings[] =
    "[IR通道]\r\n2=TV\r\n4=机顶盒\r\n[红外通道IR2]\r\n按键37=Power\r\n[红外通道IR4]\r\n按键12=音量+"
    "\r\n";

// The simulator as the controller, orvixd holding its line and serving a socket of the test's own.
class OrvixdTest : public testing::Test {
 protected:
  // The settings file is written in GBK before either process starts. The daemon is started only
  // after the simulator's first JSON line reports its link path, so the link exists when orvixd
  // opens it.
  void SetUp() override {
    ASSERT_EQ(access(kIrsend, X_OK), 0) << "scripts/install-deps.sh test brings irsend (lirc)";
    QFile file(QString::fromStdString(settings_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*ToGbk(QString::fromUtf8(kSettings)));
    file.close();
    sim_ = std::make_unique<ChildProcess>(
        ORVIX_SIM, std::vector<std::string>{"--json", "--link", link_, "--settings", settings_});
    ASSERT_EQ(NextSimLine().value("link").toString().toStdString(), link_);
    StartDaemon();
  }

  // The daemon is signalled first and must exit with status 0. The simulator is stopped after it
  // and its status is not checked.
  void TearDown() override {
    if (daemon_) {
      daemon_->Signal(SIGTERM);
      EXPECT_EQ(daemon_->Wait(), 0) << daemon_->Errors();
    }
    sim_->Signal(SIGTERM);
    sim_->Wait();
  }

  // Starts orvixd on the simulator's line; returns once its socket is there.
  void StartDaemon() {
    // orvixd is started without --listen, so these tests reach it only through the lirc socket.
    daemon_ = std::make_unique<ChildProcess>(
        ORVIXD, std::vector<std::string>{"--port", link_, "--settings", settings_, "--lirc-socket",
                                         socket_});
    // This waits up to 500 × 10 ms = 5 s for the socket. symlink_status checks the entry itself
    // without following it.
    for (int i = 0; i < 500 && !fs::exists(fs::symlink_status(socket_)); ++i)
      std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(fs::symlink_status(socket_))) << "orvixd serves no socket";
  }

  // The simulator's next line as JSON; empty when none comes within 5 s.
  QJsonObject NextSimLine() {
    // An empty object, which has no "kind", makes NextFrame return " ", so a missing frame shows
    // up as a mismatch instead of a hang.
    const std::optional<std::string> line = sim_->ReadLine(5000);
    return line ? QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object()
                : QJsonObject();
  }

  // "kind text" of the simulator's next frame.
  std::string NextFrame() {
    const QJsonObject frame = NextSimLine();
    return (frame.value("kind").toString() + " " + frame.value("text").toString()).toStdString();
  }

  RunResult Irsend(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-d", socket_});
    RunResult result = RunProgram(kIrsend, arguments);
    // stderr is appended to stdout, so a check can find a message in either stream.
    result.out += result.err;
    return result;
  }

  QTemporaryDir folder_;
  // These paths are built from folder_, so folder_ must be declared before them.
  std::string link_ = folder_.filePath("sim").toStdString();
  std::string settings_ = folder_.filePath("names.ini").toStdString();
  std::string socket_ = folder_.filePath("run/lircd").toStdString();
  std::unique_ptr<ChildProcess> sim_;
  std::unique_ptr<ChildProcess> daemon_;
};

// Index 2 in [IR通道] is the remote "TV" and shows as channel 3. The lowercase "tv" also resolves to
// it. Option "-#" with value 2 sends the key and then two repeats, giving three frames. Going back
// from channel 5 to TV sends a new channel frame before key 1.
TEST_F(OrvixdTest, IrsendSendsByNameAndNumberAndEveryFrameIsLogged) {
  EXPECT_EQ(Irsend({"send_once", "TV", "Power", "38"}).status, 0);
  EXPECT_EQ(Irsend({"-#", "2", "send_once", "机顶盒", "音量+"}).status, 0);
  EXPECT_EQ(Irsend({"send_once", "tv", "1"}).status, 0);
  EXPECT_EQ(NextFrame(), "channel 选择通道 3（TV）");
  EXPECT_EQ(NextFrame(), "key 通道 3 按键 37（Power）");
  EXPECT_EQ(NextFrame(), "key 通道 3 按键 38");
  EXPECT_EQ(NextFrame(), "channel 选择通道 5（机顶盒）");
  for (int frame = 0; frame < 3; ++frame)  // the key and its two repeats
    EXPECT_EQ(NextFrame(), "key 通道 5 按键 12（音量+）");
  EXPECT_EQ(NextFrame(), "channel 选择通道 3（TV）");
  EXPECT_EQ(NextFrame(), "key 通道 3 按键 1");
  // One log line per frame, with the client that asked.
  const std::optional<std::string> first = daemon_->ReadLine();
  ASSERT_TRUE(first);
  EXPECT_NE(first->find(" channel 3 select 3E 00 00 00 00 03 03 0D sent by lirc unix#"),
            std::string::npos)
      << *first;
  const std::optional<std::string> second = daemon_->ReadLine();
  ASSERT_TRUE(second);
  EXPECT_NE(second->find(" channel 3 key 37 3E 25 01 00 00 00 00 0D sent by lirc unix#"),
            std::string::npos)
      << *second;
  // A remote name that matches no channel is refused: irsend exits with a non-zero status and the
  // daemon's message naming the remote.
  const RunResult refused = Irsend({"send_once", "Radio", "1"});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.out.find("unknown remote: \"Radio\""), std::string::npos) << refused.out;
}

// Client c names the remote IR<c> and sends keys 10c+1 to 10c+4. Client 3, for example, sends 31
// to 34 to channel 3. Since key/10 gives the channel, every key frame can be checked against the
// channel it arrived on, however the eight clients' frames are interleaved.
TEST_F(OrvixdTest, EightClientsAtOnceEachReachTheChannelTheyNamed) {
  std::vector<std::unique_ptr<ChildProcess>> clients;
  for (int c = 1; c <= 8; ++c) {
    std::vector<std::string> arguments = {"-d", socket_, "send_once", "IR" + std::to_string(c)};
    for (int k = 1; k <= 4; ++k)
      arguments.push_back(std::to_string(10 * c + k));
    clients.push_back(std::make_unique<ChildProcess>(kIrsend, arguments));
  }
  for (auto& client : clients)
    EXPECT_EQ(client->Wait(), 0) << client->Errors();
  // Every key frame, as the controller decoded it, is on the channel its client named.
  std::map<int, std::set<int>> keysByChannel;
  int keys = 0;
  // Channel frames are skipped and exactly 32 key frames are counted. If none comes within 5 s,
  // the test stops there.
  while (keys < 32) {
    const QJsonObject frame = NextSimLine();
    ASSERT_FALSE(frame.isEmpty()) << keys << " key frames came";
    if (frame.value("kind").toString() != QStringLiteral("key"))
      continue;
    const int key = frame.value("key").toInt();
    const int channel = frame.value("channel").toInt();
    EXPECT_EQ(key / 10, channel) << "key " << key << " landed on channel " << channel;
    keysByChannel[channel].insert(key);
    ++keys;
  }
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(keysByChannel[c], (std::set<int>{10 * c + 1, 10 * c + 2, 10 * c + 3, 10 * c + 4}));
  }
}

TEST_F(OrvixdTest, OrvixSendGoesThroughTheSocketWhileOrvixdHoldsThePort) {
  // Each call gets the same port, settings and socket as the daemon, so orvix-send finds the
  // daemon holding the port and goes through its socket.
  const auto send = [&](std::vector<std::string> actions) {
    actions.insert(actions.begin(),
                   {"--port", link_, "--settings", settings_, "--lirc-socket", socket_});
    return RunProgram(ORVIX_SEND, actions);
  };
  const RunResult sent = send({"channel", "TV", "key", "Power", "key", "2"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(NextFrame(), "channel 选择通道 3（TV）");
  EXPECT_EQ(NextFrame(), "key 通道 3 按键 37（Power）");
  EXPECT_EQ(NextFrame(), "key 通道 3 按键 2");
  // The protocol has no frame for a channel alone: nothing is sent, as for a busy port.
  const RunResult alone = send({"key", "5", "channel", "2"});
  // The refusal exits with 69, the same status as the busy port below.
  EXPECT_EQ(alone.status, 69);
  EXPECT_NE(alone.err.find("cannot be sent through the lircd socket"), std::string::npos)
      << alone.err;
  // Another socket than the holder's: the port is busy, as before.
  const RunResult elsewhere =
      RunProgram(ORVIX_SEND, {"--port", link_, "--lirc-socket",
                              folder_.filePath("none").toStdString(), "channel", "1", "key", "1"});
  EXPECT_EQ(elsewhere.status, 69);
  EXPECT_NE(elsewhere.err.find("busy"), std::string::npos) << elsewhere.err;
}

TEST_F(OrvixdTest, EndsCleanlyOnTermAndIntLettingThePortGo) {
  // Each signal is tried on a fresh daemon. StartDaemon at the end of the loop also leaves one
  // running for TearDown to stop.
  for (const int signal : {SIGINT, SIGTERM}) {
    daemon_->Signal(signal);
    EXPECT_EQ(daemon_->Wait(), 0) << daemon_->Errors();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket_))) << "socket left behind";
    // The port is free: orvix-send opens it itself.
    const RunResult direct =
        RunProgram(ORVIX_SEND, {"--port", link_, "--lirc-socket", socket_, "channel", "4"});
    EXPECT_EQ(direct.status, 0) << direct.err;
    // The frame shown has no name in brackets, because this run of orvix-send is given no
    // --settings file.
    EXPECT_EQ(NextFrame(), "channel 选择通道 4");
    StartDaemon();
  }
}

TEST(OrvixdCommandLine, HelpVersionAndRefusals) {
  const RunResult help = RunProgram(ORVIXD, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--lirc-socket PATH"), std::string::npos);
  const RunResult version = RunProgram(ORVIXD, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("orvixd ", 0), 0u) << version.out;
  // Each refusal exits with 64 and points to --help. These cover an unknown option, an option with
  // no value, an out-of-range value, and a stray word.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus"}, {"--port"}, {"--hold-limit", "0"}, {"extra"}}) {
    const RunResult refused = RunProgram(ORVIXD, arguments);
    EXPECT_EQ(refused.status, 64) << arguments[0];
    EXPECT_NE(refused.err.find("Try 'orvixd --help'"), std::string::npos) << refused.err;
  }
  QTemporaryDir folder;
  // A port path that does not exist exits with 69 and says so.
  const RunResult missing =
      RunProgram(ORVIXD, {"--port", folder.filePath("none").toStdString(), "--settings",
                          folder.filePath("n.ini").toStdString()});
  EXPECT_EQ(missing.status, 69);
  EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
}

}  // namespace
