// orvix-send and orvix-sim as processes, against each other.
#include "OrvixVersion.h"
#include "cmdline/ExitStatus.h"
#include "link/PortLock.h"
#include "link/SerialPort.h"
#include "posix/PseudoTerminal.h"
#include "settings/GbkText.h"
#include "tests/cli/ChildProcess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Channel 3 is "客厅", its key 37 "电源" and key 38 "音量加".
constexpr char kSettings[] =
    "[IR通道]\r\n2=客厅\r\n[红外通道IR2]\r\n按键37=电源\r\n按键38=音量加\r\n";

void WriteGbk(const QString& path, const char* text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(*ToGbk(QString::fromUtf8(text)));
}

// Returns whether a program may write a lock file in one of the system's lock folders.
bool SomeLockFolderIsWritable() {
  for (const std::string& dir : TtyRoots().lockDirs) {
    if (::access(dir.c_str(), W_OK) == 0)
      return true;
  }
  return false;
}

// A simulator running with --json on a link in a folder of the test's own, with the names above.
class SendSimTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteGbk(QString::fromStdString(settings_), kSettings);
    sim_ = std::make_unique<ChildProcess>(
        ORVIX_SIM, std::vector<std::string>{"--json", "--link", link_, "--settings", settings_});
    const QJsonObject first = NextLine();
    ASSERT_EQ(first.value("link").toString().toStdString(), link_);
    ASSERT_TRUE(first.value("device").toString().startsWith("/dev/pts/"));
  }

  void TearDown() override {
    sim_->Signal(SIGTERM);
    EXPECT_EQ(sim_->Wait(), 0) << sim_->Errors();
    EXPECT_FALSE(fs::exists(fs::symlink_status(link_))) << "link left behind";
  }

  // The simulator's next line as JSON; an empty object when none comes within timeoutMs.
  QJsonObject NextLine(int timeoutMs = 5000) {
    const std::optional<std::string> line = sim_->ReadLine(timeoutMs);
    if (!line)
      return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object();
  }

  // Runs orvix-send on the simulator's link with the names above.
  RunResult Send(std::vector<std::string> arguments, const ChildSetup& setup = {}) {
    arguments.insert(arguments.begin(), {"--port", link_, "--settings", settings_});
    return RunProgram(ORVIX_SEND, arguments, setup);
  }

  // "kind bytes text" of the next frame line.
  std::string NextFrame() {
    const QJsonObject frame = NextLine();
    return (frame.value("kind").toString() + " " + frame.value("bytes").toString() + " " +
            frame.value("text").toString())
        .toStdString();
  }

  QTemporaryDir folder_;
  std::string link_ = folder_.filePath("sim").toStdString();
  std::string settings_ = folder_.filePath("names.ini").toStdString();
  std::unique_ptr<ChildProcess> sim_;
};

TEST_F(SendSimTest, ActionsByNumberAndByNameArriveInOrderWithTheirWords) {
  const RunResult sent = Send({"channel", "3", "key", "37", "key", "音量加", "key", "99"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(sent.err, "");
  EXPECT_EQ(NextFrame(), "channel 3E 00 00 00 00 03 03 0D 选择通道 3（客厅）");
  EXPECT_EQ(NextFrame(), "key 3E 25 01 00 00 00 00 0D 通道 3 按键 37（电源）");
  EXPECT_EQ(NextFrame(), "key 3E 26 01 00 00 00 00 0D 通道 3 按键 38（音量加）");
  EXPECT_EQ(NextFrame(), "key 3E 63 01 00 00 00 00 0D 通道 3 按键 99");

  // A second run on the same line: the simulator kept it through the close; the controller kept
  // its channel, and a name changed meanwhile shows at once.
  WriteGbk(QString::fromStdString(settings_),
           "[IR通道]\r\n2=书房\r\n[红外通道IR2]\r\n按键1=台灯\r\n");
  EXPECT_EQ(Send({"key", "1", "channel", "书房"}).status, 0);
  EXPECT_EQ(NextFrame(), "key 3E 01 01 00 00 00 00 0D 通道 3 按键 1（台灯）");
  const QJsonObject channel = NextLine();
  EXPECT_EQ(channel.value("channel").toInt(), 3);
  EXPECT_EQ(channel.value("channelName").toString(), QStringLiteral("书房"));
  EXPECT_TRUE(channel.value("time").toString().contains(u'T'));
}

// Qt and all it brings take most of a short run's time: only a run that needs names (they are
// kept as GBK) loads it, through orvix-send's names module. The loader tells what it loads.
TEST_F(SendSimTest, OnlyARunWithNamesLoadsQt) {
  const std::string csv = folder_.filePath("names.csv").toStdString();
  const struct {
    std::vector<std::string> arguments;  // after --port <the link> --settings <the names>
    bool names;
  } cases[] = {
      {{"channel", "3", "key", "37", "wait", "1"}, false},
      {{"--help"}, false},
      {{"key", "0"}, false},
      {{"--speed", "1"}, false},
      {{"--port", "/nonexistent/port", "key", "1"}, false},
      {{"channel", "客厅", "key", "电源"}, true},
      {{"channel", "3", "key", "电"}, true},
      {{"--export-names", csv}, true},
  };
  const fs::path log = folder_.filePath("loader").toStdString();
  for (const auto& c : cases) {
    const std::string at = testing::PrintToString(c.arguments);
    ChildSetup setup;
    setup.environment = {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", (log / "run").native()}};
    fs::create_directory(log);
    Send(c.arguments, setup);
    std::string loaded;
    for (const fs::directory_entry& entry : fs::directory_iterator(log)) {
      std::ifstream file(entry.path());
      loaded += std::string(std::istreambuf_iterator<char>(file), {});
    }
    fs::remove_all(log);
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << at << ": the loader told nothing";
    EXPECT_EQ(loaded.find("libQt6Core") != std::string::npos, c.names) << at;
    EXPECT_EQ(loaded.find("orvix-send-names") != std::string::npos, c.names) << at;
  }
  EXPECT_EQ(NextFrame(), "channel 3E 00 00 00 00 03 03 0D 选择通道 3（客厅）");
  EXPECT_EQ(NextFrame(), "key 3E 25 01 00 00 00 00 0D 通道 3 按键 37（电源）");
  EXPECT_EQ(NextFrame(), "channel 3E 00 00 00 00 03 03 0D 选择通道 3（客厅）");
  EXPECT_EQ(NextFrame(), "key 3E 25 01 00 00 00 00 0D 通道 3 按键 37（电源）");
  const QStringList exported = [&] {
    QFile file(QString::fromStdString(csv));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n')
                                          : QStringList();
  }();
  EXPECT_TRUE(exported.contains(QStringLiteral("3,37,电源\r"))) << exported.size();
}

TEST_F(SendSimTest, WaitPausesBetweenFrames) {
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(Send({"key", "1", "wait", "400", "key", "2"}).status, 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_EQ(NextFrame(), "key 3E 01 01 00 00 00 00 0D 按键 1（尚未选择通道）");
  EXPECT_EQ(NextFrame(), "key 3E 02 01 00 00 00 00 0D 按键 2（尚未选择通道）");
}

TEST_F(SendSimTest, ProgramKilledWhileHoldingTheLineLeavesItUsable) {
  ChildProcess holder(ORVIX_SEND, {"--port", link_, "key", "6", "wait", "600000"});
  EXPECT_EQ(NextFrame(), "key 3E 06 01 00 00 00 00 0D 按键 6（尚未选择通道）");
  EXPECT_EQ(Send({"key", "7"}).status, kExitUnavailable) << "busy while held";
  holder.Signal(SIGKILL);
  EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
  // The exclusive use the killed holder left behind ends once the simulator has seen it go.
  RunResult sent;
  for (const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
       Clock::now() < deadline; std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    sent = Send({"key", "8"});
    if (sent.status != kExitUnavailable)
      break;
  }
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(NextFrame(), "key 3E 08 01 00 00 00 00 0D 按键 8（尚未选择通道）");
}

TEST_F(SendSimTest, FailuresExitWithTheirStatusAndSendNothing) {
  const struct {
    std::vector<std::string> arguments;  // after --port <the link>, or with a --port of their own
    int status;
    const char* message;  // the first line of standard error
  } cases[] = {
      {{"channel", "3", "hop", "1"},
       kExitUsage,
       "orvix-send: 'hop' is not an action: channel N|NAME, key N|NAME or wait MS"},
      {{"key", "0"}, kExitUsage, "orvix-send: key 0: keys are 1 to 100"},
      {{"--speed", "1", "key", "1"}, kExitUsage, "orvix-send: Unknown option 'speed'."},
      {{"channel", "3", "key", "电"},
       kExitDataError,
       "orvix-send: no key on channel 3（客厅） is named '电'; close: '电源' (37)"},
      {{"--port", "/nonexistent/port", "key", "1"},
       kExitUnavailable,
       "orvix-send: port /nonexistent/port does not exist [Unable to open com port (Error: 2)]"},
      {{"--port", "dir/port", "key", "1"},
       kExitUsage,
       "orvix-send: 'dir/port' names no port: give COMn, a name under /dev or an absolute path"},
  };
  for (const auto& c : cases) {
    const bool ownPort = c.arguments.front() == "--port";
    const RunResult result = ownPort ? RunProgram(ORVIX_SEND, c.arguments) : Send(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.message;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
  }
  // Nothing reached the line: the next frame is the next one sent.
  EXPECT_EQ(Send({"key", "9"}).status, 0);
  EXPECT_EQ(NextFrame(), "key 3E 09 01 00 00 00 00 0D 按键 9（尚未选择通道）");
}

// Arguments and the names and paths they bring are anyone's text: a control character in them
// reaches the terminal as "?", so no message clears the screen or rewrites a line.
TEST_F(SendSimTest, ControlCharactersInMessagesShowAsQuestionMarks) {
  const std::string missing = folder_.filePath("no\x1b[2J.ini").toStdString();
  const std::string shownMissing = folder_.filePath("no?[2J.ini").toStdString();
  const struct {
    std::vector<std::string> arguments;
    std::string message;  // the first line of standard error
  } cases[] = {
      {{"--port", link_, "\x1b[2J"},
       "orvix-send: '?[2J' is not an action: channel N|NAME, key N|NAME or wait MS"},
      {{"--port", link_, "--\x1b[2J", "key", "1"}, "orvix-send: Unknown option '?[2J'."},
      {{"--port", link_, "--settings", settings_, "channel", "\x1b]0;x\x07"},
       "orvix-send: no channel is named '?]0;x?'"},
      {{"--port", link_, "--settings", settings_, "channel", "3", "key",
        "\r\xc2\x9b"
        "2J"},
       "orvix-send: no key on channel 3（客厅） is named '??2J'"},
      {{"--port", link_, "wait", "\t1"}, "orvix-send: wait ?1: give milliseconds, 0 to 2147483647"},
      {{"--port", link_, "--settings", missing, "channel", "客厅"},
       "orvix-send: no channel is named '客厅' (there is no settings file " + shownMissing + ")"},
      {{"--port", "dir/\x1b[2J", "key", "1"},
       "orvix-send: 'dir/?[2J' names no port: give COMn, a name under /dev or an absolute path"},
      {{"--port", "/nonexistent/\x1b[2J", "key", "1"},
       "orvix-send: port /nonexistent/?[2J does not exist [Unable to open com port (Error: 2)]"},
  };
  for (const auto& c : cases) {
    const RunResult result = RunProgram(ORVIX_SEND, c.arguments);
    EXPECT_NE(result.status, 0) << c.message;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
    const auto control = std::find_if(result.err.begin(), result.err.end(), [](char byte) {
      return (byte >= 0 && byte < 0x20 && byte != '\n') || byte == 0x7f;
    });
    EXPECT_EQ(control, result.err.end()) << result.err;
  }
}

TEST_F(SendSimTest, BusyPortAndNoPermission) {
  {
    TtyRoots roots;
    roots.lockDirs = {folder_.path().toStdString()};
    SerialPort holder([this](const std::string&) { return link_; }, roots);
    holder.Open();
    const RunResult busy = Send({"key", "1"});
    EXPECT_EQ(busy.status, kExitUnavailable);
    EXPECT_EQ(busy.err, "orvix-send: port " + link_ +
                            " is busy: another program holds it [Unable to open com port (Error: "
                            "16)]\n");
  }
  // As another user (nobody, when the test runs as root), the line in the test's closed folder
  // is out of reach; as an ordinary user, the line closed to its owner is.
  const std::string device = fs::read_symlink(link_).native();
  struct stat before {};
  ASSERT_EQ(::stat(device.c_str(), &before), 0);
  ChildSetup setup;
  setup.asNobody = ::geteuid() == 0;
  if (!setup.asNobody) {
    ASSERT_EQ(::chmod(device.c_str(), 0), 0);
  }
  const RunResult refused = Send({"key", "1"}, setup);
  ::chmod(device.c_str(), before.st_mode & 07777);
  EXPECT_EQ(refused.status, kExitNoPermission) << refused.err;
  EXPECT_NE(refused.err.find("no permission to open port " + link_), std::string::npos)
      << refused.err;
}

TEST_F(SendSimTest, FileSizeLimitNeitherKillsTheSenderNorStopsTheFrame) {
  if (!SomeLockFolderIsWritable())
    GTEST_SKIP() << "no lock folder takes a lock file: the limit never bites";
  ChildSetup setup;
  setup.fileSizeLimit = 0;  // the lock file's content is refused
  const RunResult sent = Send({"key", "10"}, setup);
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(NextFrame(), "key 3E 0A 01 00 00 00 00 0D 按键 10（尚未选择通道）");
}

// On a line with no simulator behind it to tidy up: Ctrl+C during a wait ends the send, and the
// port is let go as on any ending (exclusive use ended, lock file removed).
TEST(SendOnALine, CtrlCDuringAWaitStopsTheSendAndLetsGoOfThePort) {
  PseudoTerminal controller;
  QTemporaryDir folder;
  const std::string link = folder.filePath("line").toStdString();
  controller.LinkAt(link);
  ChildProcess waiting(ORVIX_SEND, {"--port", link, "key", "3", "wait", "600000", "key", "4"});
  EXPECT_EQ(controller.Read(8), std::string("\x3E\x03\x01\x00\x00\x00\x00\x0D", 8));
  waiting.Signal(SIGINT);
  EXPECT_EQ(waiting.Wait(), 128 + SIGINT);
  EXPECT_EQ(waiting.Errors(), "orvix-send: stopped by Interrupt; 1 of 2 frames sent\n");
  int exclusive = -1;
  const int fd = ::open(controller.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  ::close(fd);
  EXPECT_EQ(exclusive, 0) << "exclusive use left behind";
  for (const std::string& dir : TtyRoots().lockDirs) {
    for (const std::string& name : LockFileNames(link))
      EXPECT_FALSE(fs::exists(dir + "/" + name)) << dir << "/" << name;
  }
}

TEST(SendOnALine, EndsWithTheLineStalled) {
  PseudoTerminal controller;
  ASSERT_GT(controller.FillLine(), 0u);
  const RunResult sent =
      RunProgram(ORVIX_SEND, {"--port", controller.SlavePath(), "key", "1", "key", "2"});
  EXPECT_EQ(sent.status, kExitIoError);
  EXPECT_EQ(sent.err,
            "orvix-send: the line stalled: key 1 went out with 0 of 8 bytes within the write time "
            "limit; 0 of 2 frames sent\n");
}

// orvix-sim in words, on the default link place under XDG_RUNTIME_DIR, and its names from the
// settings file beside it.
TEST(SimText, PrintsThePathThenOneLinePerFrameAndRemovesTheLinkAtTheEnd) {
  QTemporaryDir folder;
  fs::create_directory(folder.filePath("bin").toStdString());
  const std::string program = folder.filePath("bin/orvix-sim").toStdString();
  fs::copy_file(ORVIX_SIM, program);
  WriteGbk(folder.filePath("bin/SaveIRpatch.ini"), kSettings);
  ChildSetup setup;
  setup.environment = {{"XDG_RUNTIME_DIR", folder.path().toStdString()}};
  ChildProcess sim(program, {}, setup);
  const std::optional<std::string> path = sim.ReadLine();
  ASSERT_EQ(path, folder.path().toStdString() + "/orvix-sim");

  EXPECT_EQ(RunProgram(ORVIX_SEND, {"--port", *path, "channel", "3", "key", "37"}).status, 0);
  {
    // Bytes that are no frame, written by hand, and a frame's beginning whose rest never comes.
    const int line = ::open(path->c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(line, 0);
    ASSERT_EQ(::write(line, "\x12\x34\x3E\x00\x00", 5), 5);
    ::close(line);
  }
  const std::regex time("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  ");
  const char* const expected[] = {
      "3E 00 00 00 00 03 03 0D  选择通道 3（客厅）",
      "3E 25 01 00 00 00 00 0D  通道 3 按键 37（电源）",
      "12 34  无效字节",
      "3E 00 00  不完整的帧",
  };
  for (const char* words : expected) {
    const std::string line = sim.ReadLine().value_or("<none>");
    EXPECT_TRUE(std::regex_search(line, time)) << line;
    EXPECT_EQ(line.substr(std::min<std::size_t>(line.size(), 14)), words);
  }
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait(), 0);
  EXPECT_NE(sim.Errors().find("start Orvix with --port " + *path), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::symlink_status(*path)));
}

TEST(SimText, OutputCutShortByAFileSizeLimitIsReportedAndTheLinkRemoved) {
  QTemporaryDir folder;
  const std::string link = folder.filePath("sim").toStdString();
  const std::string output = folder.filePath("out.txt").toStdString();
  ChildSetup setup;
  setup.fileSizeLimit = 4;
  setup.outputFile = output;
  const RunResult result = RunProgram(ORVIX_SIM, {"--link", link}, setup);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "orvix-sim: Unable to write to " + output + ": File too large\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(SimText, ReaderThatGoesAwayEndsItAndTheLinkIsRemoved) {
  QTemporaryDir folder;
  const std::string link = folder.filePath("sim").toStdString();
  ChildProcess sim(ORVIX_SIM, {"--link", link});
  ASSERT_EQ(sim.ReadLine(), link);
  sim.CloseOutput();
  EXPECT_EQ(RunProgram(ORVIX_SEND, {"--port", link, "key", "1"}).status, 0);
  EXPECT_EQ(sim.Wait(), 1);
  EXPECT_NE(sim.Errors().find("orvix-sim: Unable to write to "), std::string::npos) << sim.Errors();
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(SimText, RefusesToReplaceWhatIsAtItsPlace) {
  QTemporaryDir folder;
  const std::string taken = folder.filePath("taken").toStdString();
  {
    QFile file(QString::fromStdString(taken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const RunResult result = RunProgram(ORVIX_SIM, {"--link", taken});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "orvix-sim: " + taken +
                            " exists and is not a link; it is left alone (remove it, or choose "
                            "another place with --link PATH)\n");
  EXPECT_TRUE(fs::is_regular_file(taken));
}

TEST(Programs, HelpAndVersion) {
  for (const char* program : {ORVIX_SEND, ORVIX_SIM}) {
    const RunResult help = RunProgram(program, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: " + fs::path(program).filename().native() + " "))
        << help.out;
    const RunResult version = RunProgram(program, {"--version"});
    EXPECT_EQ(version.out, fs::path(program).filename().native() + " " + kOrvixVersion + "\n");
  }
}

}  // namespace
