// Orvix's own command line, run as a process: help and version without a window, refusals, and
// a start on the port named.
#include "OrvixVersion.h"
#include "link/PortLock.h"
#include "link/TtyRoots.h"
#include "posix/PseudoTerminal.h"
#include "tests/cli/ChildProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A copy of Orvix in a folder of the test's own, so its settings and Save folder go there.
class OrvixProcessTest : public testing::Test {
 protected:
  void SetUp() override { fs::copy_file(ORVIX_PROGRAM, program_); }

  QTemporaryDir folder_;
  std::string program_ = folder_.filePath("Orvix").toStdString();
};

TEST_F(OrvixProcessTest, HelpAndVersionNeedNoDisplay) {
  ChildSetup noDisplay;
  noDisplay.environment = {
      {"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  const RunResult help = RunProgram(program_, {"--help"}, noDisplay);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_TRUE(help.out.starts_with("Usage: Orvix [--port NAME] [--lirc-socket PATH]\n"))
      << help.out;
  EXPECT_TRUE(
      help.out.ends_with("kept in " + folder_.filePath("SaveIRpatch.ini").toStdString() + "\n"))
      << help.out;
  const RunResult version = RunProgram(program_, {"--version"}, noDisplay);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("Orvix ") + kOrvixVersion + "\n");
  EXPECT_FALSE(fs::exists(folder_.filePath("Save").toStdString())) << "start-up ran";
}

TEST_F(OrvixProcessTest, RefusesWhatItDoesNotKnowBeforeAnyWindow) {
  ChildSetup offscreen;
  offscreen.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "Orvix: unknown option '--bogus'\n"},
      {{"-platform", "offscreen", "COM3"}, "Orvix: unexpected argument 'COM3'\n"},
      {{"--port"}, "Orvix: --port needs a port name\n"},
      {{"--port", "sim/link"},
       "Orvix: 'sim/link' names no port: give COMn, a name under /dev or an absolute path\n"},
      // What the terminal would take as a command reaches it shown, not obeyed.
      {{"--\x1b[2J"}, "Orvix: unknown option '--?[2J'\n"},
  };
  for (const auto& c : cases) {
    const RunResult result = RunProgram(program_, c.arguments, offscreen);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Try 'Orvix --help'."), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(folder_.filePath("Save").toStdString())) << "start-up ran";
}

// Under a file-size limit of 0, the lock file Orvix writes while opening the port is cut short:
// that must not end the program.
TEST_F(OrvixProcessTest, StartsOnThePortNamedAndSurvivesAFileSizeLimit) {
  PseudoTerminal controller;
  ChildSetup setup;
  setup.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  bool lockFolder = false;
  for (const std::string& dir : TtyRoots().lockDirs)
    lockFolder = lockFolder || ::access(dir.c_str(), W_OK) == 0;
  if (lockFolder)
    setup.fileSizeLimit = 0;
  ChildProcess orvix(program_, {"--port", controller.SlavePath()}, setup);
  EXPECT_EQ(controller.Read(8, 20000), std::string("\x3E\x00\x00\x00\x00\x01\x01\x0D", 8));
  EXPECT_EQ(orvix.Wait(0), -1) << "ended: " << orvix.Errors();
  orvix.Signal(SIGTERM);
  EXPECT_EQ(orvix.Wait(), 128 + SIGTERM);
}

// A TERM (or INT, HUP) ends Orvix as closing its window does: the port is let go, so the line is
// not left in exclusive use and no lock file stays behind.
TEST_F(OrvixProcessTest, ATermSignalLetsGoOfThePort) {
  PseudoTerminal controller;
  ChildSetup setup;
  setup.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  ChildProcess orvix(program_, {"--port", controller.SlavePath()}, setup);
  ASSERT_EQ(controller.Read(8, 20000), std::string("\x3E\x00\x00\x00\x00\x01\x01\x0D", 8));
  orvix.Signal(SIGTERM);
  EXPECT_EQ(orvix.Wait(), 128 + SIGTERM) << orvix.Errors();

  const int fd = ::open(controller.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int exclusive = -1;
  EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0) << "the line stayed in exclusive use";
  ::close(fd);
  for (const std::string& dir : TtyRoots().lockDirs) {
    for (const std::string& name : LockFileNames(controller.SlavePath()))
      EXPECT_FALSE(fs::exists(dir + "/" + name)) << dir << "/" << name;
  }
}

// While the window holds the port, lircd clients and orvix-send send through its socket.
TEST_F(OrvixProcessTest, ServesTheLircdSocketWhileItHoldsThePort) {
  ASSERT_EQ(::access("/usr/bin/irsend", X_OK), 0) << "scripts/install-deps.sh test brings irsend";
  PseudoTerminal controller;
  ChildSetup setup;
  setup.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  const std::string socket = folder_.filePath("run/lircd").toStdString();
  ChildProcess orvix(program_, {"--port", controller.SlavePath(), "--lirc-socket", socket}, setup);
  ASSERT_EQ(controller.Read(8, 20000), std::string("\x3E\x00\x00\x00\x00\x01\x01\x0D", 8));
  for (int i = 0; i < 500 && !fs::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const RunResult irsend = RunProgram("/usr/bin/irsend", {"-d", socket, "SEND_ONCE", "IR2", "5"});
  EXPECT_EQ(irsend.status, 0) << irsend.err;
  EXPECT_EQ(controller.Read(16), std::string("\x3E\x00\x00\x00\x00\x02\x02\x0D"
                                             "\x3E\x05\x01\x00\x00\x00\x00\x0D",
                                             16));
  const RunResult sent = RunProgram(ORVIX_SEND, {"--port", controller.SlavePath(), "--lirc-socket",
                                                 socket, "channel", "2", "key", "6"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(controller.Read(8), std::string("\x3E\x06\x01\x00\x00\x00\x00\x0D", 8));
  orvix.Signal(SIGTERM);
  EXPECT_EQ(orvix.Wait(), 128 + SIGTERM) << orvix.Errors();
  EXPECT_FALSE(fs::exists(socket)) << "socket left behind";
}

// A TERM while a start-up box waits for the operator ends Orvix too, without the boxes that the
// rest of the start-up would show.
TEST_F(OrvixProcessTest, ATermSignalDuringTheStartUpBoxesEndsTheRun) {
  ChildSetup setup;
  setup.environment = {{"QT_QPA_PLATFORM", "offscreen"}};
  const std::string missing = folder_.filePath("no-such-line").toStdString();
  ChildProcess orvix(program_, {"--port", missing}, setup);
  // The box "串口坏或者已被占用！" is up once the settings folder Save exists and a moment passed.
  for (int i = 0; i < 200 && !fs::exists(folder_.filePath("Save").toStdString()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(orvix.Wait(0), -1) << "ended: " << orvix.Errors();
  orvix.Signal(SIGTERM);
  EXPECT_EQ(orvix.Wait(), 128 + SIGTERM) << orvix.Errors();
}

}  // namespace
