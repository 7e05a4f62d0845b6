#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "posix/PseudoTerminal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Frame(unsigned char key) {
  const unsigned char bytes[] = {0x3E, key, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0D};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// The message of the SerialPortError that action raises; fails the test when it raises nothing.
template <typename Action>
std::string ErrorOf(Action action, int* code = nullptr) {
  try {
    action();
  } catch (const SerialPortError& error) {
    if (code)
      *code = error.Code();
    return error.what();
  }
  ADD_FAILURE() << "no SerialPortError raised";
  return {};
}

std::string OpenText(int code) {
  return std::string(SerialStep::kOpen) + " (Error: " + std::to_string(code) + ")";
}

// Opens path with a SerialPort in a child process; returns "opened" or the exception's message.
std::string OpenInChildProcess(const std::string& path, const TtyRoots& roots) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0)
    return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string result;
    try {
      SerialPort port([&](const std::string&) { return path; }, roots);
      port.Open();
      result = "opened";
    } catch (const std::exception& error) {
      result = error.what();
    }
    const ssize_t ignored = ::write(pipeFds[1], result.data(), result.size());
    (void)ignored;
    _exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return result;
}

// Runs body in a grandchild process whose controlling terminal is the line at ttyPath. The body
// starts in the terminal's foreground; once it calls toBackground(), its process group is in the
// background and the terminal interrupts its discarding of pending transfers (SIGTTOU, caught).
// Returns what body returns, or a text starting with "harness:" when the set-up fails.
std::string RunOnControllingLine(
    const std::string& ttyPath,
    const std::function<std::string(const std::function<void()>& toBackground)>& body) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return "harness: pipe";
  const pid_t leader = fork();
  if (leader == 0) {
    ::close(report[0]);
    auto fail = [&](const std::string& what) {
      const std::string text = "harness: " + what;
      const ssize_t ignored = ::write(report[1], text.data(), text.size());
      (void)ignored;
      _exit(1);
    };
    int toChild[2];
    int fromChild[2];
    if (setsid() < 0 || pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
      fail("session");
    const int tty = ::open(ttyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0)
      fail("controlling terminal");
    signal(SIGTTOU, SIG_IGN);  // the leader moves the foreground from the background
    const pid_t child = fork();
    if (child == 0) {
      struct sigaction caught {};
      caught.sa_handler = [](int) {};
      sigaction(SIGTTOU, &caught, nullptr);  // no SA_RESTART: the refused call ends with EINTR
      setpgid(0, 0);
      char go = 0;
      if (::read(toChild[0], &go, 1) != 1)
        _exit(1);
      const std::string result = body([&] {
        char ack = 'b';
        if (::write(fromChild[1], &ack, 1) != 1 || ::read(toChild[0], &ack, 1) != 1)
          _exit(1);
      });
      const ssize_t ignored = ::write(report[1], result.data(), result.size());
      (void)ignored;
      _exit(0);
    }
    setpgid(child, child);
    char step = 'f';
    if (tcsetpgrp(tty, child) != 0 || ::write(toChild[1], &step, 1) != 1)
      fail("foreground");
    if (::read(fromChild[0], &step, 1) == 1) {
      if (tcsetpgrp(tty, getpgrp()) != 0 || ::write(toChild[1], &step, 1) != 1)
        fail("background");
    }
    int status = 0;
    waitpid(child, &status, 0);
    _exit(0);
  }
  ::close(report[1]);
  std::string result;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  waitpid(leader, &status, 0);
  return result;
}

// Opens the line at path in a child process that is not root (nobody, when the test runs as root)
// and closes it again; returns 0 when it opened, else the error.
int OpenAsOrdinaryUser(const std::string& path) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && (nobody == nullptr || chmod(path.c_str(), 0666) != 0))
    return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                           setuid(nobody->pw_uid) != 0)) {
      _exit(255);
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    _exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the line at path is in exclusive mode, asked through a fresh opening; false when that
// opening fails.
bool IsExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  int exclusive = 0;
  if (fd >= 0) {
    ioctl(fd, TIOCGEXCL, &exclusive);
    ::close(fd);
  }
  return exclusive != 0;
}

// Puts the terminal at path into cooked, handshaking, 7-bit settings, the opposite of the port's.
void MakeCooked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  tio.c_iflag |= ICRNL | IXON | IXOFF | ISTRIP | INLCR;
  tio.c_oflag |= OPOST | ONLCR;
  tio.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tio.c_cflag = (tio.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
  cfsetispeed(&tio, B38400);
  cfsetospeed(&tio, B38400);
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
  ::close(fd);
}

// Counts the bytes waiting to be read on the program's side of the line at path.
int PendingInput(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return -1;
  int pending = -1;
  ioctl(fd, FIONREAD, &pending);
  ::close(fd);
  return pending;
}

// Waits until bytes from the controller wait on the program's side of the line at path.
bool WaitForInput(const std::string& path) {
  pollfd input{::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK), POLLIN, 0};
  if (input.fd < 0)
    return false;
  const bool arrived = poll(&input, 1, 2000) == 1;
  ::close(input.fd);
  return arrived;
}

// Two controllers on COM1 and COM2 (names in any case); other names resolve to a missing device.
// Lock files go to a folder of the test's own.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_.AddConnectedListener([this](bool connected) {
      told_.push_back(connected);
      EXPECT_EQ(port_.Connected(), connected) << "listener told before the state changed";
    });
  }

  std::string Resolve(const std::string& name) const {
    if (Upper(name) == "COM1")
      return com1_.SlavePath();
    if (Upper(name) == "COM2")
      return com2_.SlavePath();
    return missing_.filePath("missing").toStdString();
  }
  PortResolver Resolver() const {
    return [this](const std::string& name) { return Resolve(name); };
  }
  TtyRoots Roots() const {
    TtyRoots roots;
    roots.lockDirs = {missing_.path().toStdString()};
    return roots;
  }

  QTemporaryDir missing_;
  PseudoTerminal com1_;
  PseudoTerminal com2_;
  SerialPort port_{Resolver(), Roots()};
  std::vector<bool> told_;
};

using Told = std::vector<bool>;

TEST_F(SerialPortTest, StartsClosedOnCom1) {
  EXPECT_EQ(port_.Port(), "COM1");
  EXPECT_FALSE(port_.Connected());
}

TEST_F(SerialPortTest, OpensAndClosesTellingListenersOncePerChange) {
  port_.Open();
  EXPECT_TRUE(port_.Connected());
  port_.Open();
  port_.Close();
  EXPECT_FALSE(port_.Connected());
  port_.Close();
  port_.SetConnected(true);
  EXPECT_TRUE(port_.Connected());
  port_.SetConnected(false);
  EXPECT_EQ(told_, (Told{true, false, true, false}));
}

TEST_F(SerialPortTest, RemovedListenerIsNoLongerTold) {
  int otherTold = 0;
  const int id = port_.AddConnectedListener([&](bool) { ++otherTold; });
  port_.Open();
  port_.RemoveConnectedListener(id);
  port_.RemoveConnectedListener(id + 100);
  port_.Close();
  EXPECT_EQ(otherTold, 1);
  EXPECT_EQ(told_, (Told{true, false}));
}

TEST_F(SerialPortTest, DestructorClosesWithoutTellingAndFreesTheLine) {
  int told = 0;
  {
    SerialPort port(Resolver(), Roots());
    port.Open();
    port.AddConnectedListener([&](bool) { ++told; });
  }
  EXPECT_EQ(told, 0);
  port_.Open();
  EXPECT_TRUE(port_.Connected());
}

TEST_F(SerialPortTest, OpeningSetsRawLineSettingsWhateverTheLineHadBefore) {
  MakeCooked(com1_.SlavePath());
  port_.Open();
  const int fd = ::open(com1_.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  ::close(fd);
  EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
  EXPECT_EQ(cfgetispeed(&tio), speed_t(B9600));
  EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ISTRIP | ICRNL | INLCR), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

TEST_F(SerialPortTest, EveryByteValueArrivesUnalteredAndIsCounted) {
  MakeCooked(com1_.SlavePath());
  port_.Open();
  std::string all;
  for (int value = 0; value < 256; ++value)
    all.push_back(char(value));

  for (std::size_t offset = 0; offset < 256; offset += 8) {
    const std::string frame = all.substr(offset, 8);
    EXPECT_EQ(port_.Write(frame), 8);
    EXPECT_EQ(com1_.Read(8), frame) << "frame at " << offset;
  }
  EXPECT_EQ(port_.Write(Frame(0)), 8);
  EXPECT_EQ(com1_.Read(8), Frame(0));
  EXPECT_EQ(port_.Write(all), 256);
  EXPECT_EQ(com1_.Read(256), all);
  EXPECT_EQ(port_.Write(""), 0);
  EXPECT_EQ(com1_.ReadAll(), "");
}

TEST_F(SerialPortTest, WriteWhileClosedRaisesPortNotOpenAndSendsNothing) {
  int code = 0;
  EXPECT_EQ(ErrorOf([&] { port_.Write(Frame(1)); }, &code), "Port Not Open");
  EXPECT_EQ(code, -1);
  port_.Open();
  port_.Close();
  EXPECT_EQ(ErrorOf([&] { port_.Write(Frame(2)); }), "Port Not Open");
  EXPECT_EQ(com1_.ReadAll(), "");
}

TEST_F(SerialPortTest, SetPortWhileOpenReopensOnTheNewLine) {
  port_.Open();
  port_.SetPort("COM2");
  EXPECT_EQ(port_.Port(), "COM2");
  EXPECT_TRUE(port_.Connected());
  EXPECT_EQ(told_, (Told{true, false, true}));
  EXPECT_EQ(port_.Write(Frame(7)), 8);
  EXPECT_EQ(com2_.Read(8), Frame(7));
  EXPECT_EQ(com1_.ReadAll(), "");
  // The old line is free again.
  SerialPort other(Resolver(), Roots());
  other.Open();
  EXPECT_TRUE(other.Connected());
}

TEST_F(SerialPortTest, SetPortWhileClosedOnlyStoresTheName) {
  port_.SetPort("COM2");
  EXPECT_EQ(port_.Port(), "COM2");
  EXPECT_FALSE(port_.Connected());
  EXPECT_TRUE(told_.empty());
  port_.Open();
  port_.Write(Frame(9));
  EXPECT_EQ(com2_.Read(8), Frame(9));
}

TEST_F(SerialPortTest, SetPortToTheSameNameDoesNotReopenButAnotherCaseDoes) {
  port_.Open();
  port_.SetPort("COM1");
  EXPECT_EQ(told_, (Told{true}));
  port_.SetPort("com1");
  EXPECT_EQ(port_.Port(), "com1");
  EXPECT_EQ(told_, (Told{true, false, true}));
  port_.Write(Frame(3));
  EXPECT_EQ(com1_.Read(8), Frame(3));
}

TEST_F(SerialPortTest, FailedReopeningRaisesAndLeavesThePortClosed) {
  SerialPort holder(Resolver(), Roots());
  holder.SetPort("COM2");
  holder.Open();
  const struct {
    const char* name;
    int code;  // 0: any code > 0
  } cases[] = {{"COM9", ENOENT}, {"COM2", 0}};
  for (const auto& c : cases) {
    told_.clear();
    port_.SetPort("COM1");
    port_.Open();
    int code = 0;
    const std::string text = ErrorOf([&] { port_.SetPort(c.name); }, &code);
    EXPECT_GT(code, 0) << c.name;
    if (c.code) {
      EXPECT_EQ(code, c.code) << c.name;
    }
    EXPECT_EQ(text, OpenText(code)) << c.name;
    EXPECT_FALSE(port_.Connected()) << c.name;
    EXPECT_EQ(port_.Port(), c.name);
    EXPECT_EQ(told_, (Told{true, false})) << c.name;
  }
}

TEST_F(SerialPortTest, SetPortKeepsTheOldNameWhenTheOpenPortCannotBeClosed) {
  const std::string result = RunOnControllingLine(com1_.SlavePath(), [&](const auto& toBackground) {
    SerialPort port(Resolver(), Roots());
    port.Open();
    toBackground();
    std::string text;
    try {
      port.SetPort("COM2");
      text = "no error";
    } catch (const SerialPortError& error) {
      text = error.what();
    }
    return text + " | " + port.Port() + (port.Connected() ? " open" : " closed");
  });
  EXPECT_EQ(result, "PurgeComm function failed (Error: 4) | COM1 open");
}

// The fixture's controllers keep their lines open, as a socat pair or a monitor would: exclusive
// mode left behind would outlive the port's own opening.
TEST_F(SerialPortTest, EveryWayOfLettingGoEndsExclusiveUseForOtherUsers) {
  port_.Open();
  EXPECT_EQ(OpenAsOrdinaryUser(com1_.SlavePath()), EBUSY);
  port_.Close();
  EXPECT_EQ(OpenAsOrdinaryUser(com1_.SlavePath()), 0) << "after Close";

  port_.Open();
  port_.SetPort("COM2");
  EXPECT_EQ(OpenAsOrdinaryUser(com1_.SlavePath()), 0) << "after choosing another port";

  {
    SerialPort held(Resolver(), Roots());
    held.Open();
  }
  EXPECT_EQ(OpenAsOrdinaryUser(com1_.SlavePath()), 0) << "after the destructor";
}

TEST_F(SerialPortTest, LineInAnotherOpenersExclusiveUseIsBusyAndStaysExclusive) {
  const int other = ::open(com1_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
  EXPECT_EQ(ErrorOf([&] { port_.Open(); }), OpenText(EBUSY));
  EXPECT_FALSE(port_.Connected());
  EXPECT_TRUE(IsExclusive(com1_.SlavePath()));
  ioctl(other, TIOCNXCL);
  ::close(other);
  port_.Open();
  EXPECT_TRUE(port_.Connected());
}

TEST_F(SerialPortTest, MissingDeviceCannotBeOpened) {
  port_.SetPort("COM5");
  EXPECT_EQ(ErrorOf([&] { port_.Open(); }), OpenText(ENOENT));
  EXPECT_FALSE(port_.Connected());
  EXPECT_TRUE(told_.empty());
}

TEST(SerialPort, NamesThatCouldLeaveDevAreMissing) {
  for (const char* name : {"", "..", "../tmp"}) {
    SerialPort port;
    port.SetPort(name);
    EXPECT_EQ(ErrorOf([&] { port.Open(); }), OpenText(ENOENT)) << name;
    EXPECT_FALSE(port.Connected()) << name;
  }
}

TEST_F(SerialPortTest, SecondPortOnTheSameLineIsRefusedUntilTheFirstCloses) {
  port_.Open();
  SerialPort second(Resolver(), Roots());
  int code = 0;
  const std::string text = ErrorOf([&] { second.Open(); }, &code);
  EXPECT_GT(code, 0);
  EXPECT_EQ(text, OpenText(code));
  EXPECT_FALSE(second.Connected());
  port_.Close();
  second.Open();
  EXPECT_TRUE(second.Connected());
}

TEST_F(SerialPortTest, AnotherProcessIsRefusedUntilThePortCloses) {
  port_.Open();
  const std::string refused = OpenInChildProcess(com1_.SlavePath(), Roots());
  EXPECT_EQ(refused.rfind(std::string(SerialStep::kOpen) + " (Error: ", 0), 0u) << refused;
  EXPECT_EQ(refused, OpenText(EBUSY)) << "refused by the port's lock file";
  port_.Close();
  EXPECT_EQ(OpenInChildProcess(com1_.SlavePath(), Roots()), "opened");
}

TEST_F(SerialPortTest, LineWithoutModemLinesStillOpens) {
  // A pseudo-terminal has no DTR or RTS to clear; the port must open all the same.
  const int fd = ::open(com1_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const int lines = TIOCM_DTR | TIOCM_RTS;
  const int result = ioctl(fd, TIOCMBIC, &lines);
  const int error = errno;
  ::close(fd);
  ASSERT_EQ(result, -1);
  ASSERT_TRUE(error == ENOTTY || error == EINVAL) << error;
  port_.Open();
  EXPECT_TRUE(port_.Connected());
}

TEST_F(SerialPortTest, StalledLineEndsTheWriteShortWithoutRaising) {
  port_.Open();
  ASSERT_GT(com1_.FillLine(), 0);
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t written = port_.Write(Frame(5));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(written, 8);
  EXPECT_GE(written, 0);
  // Bounded by the write time limit (1.8 s for 8 bytes), not by the stalled line.
  EXPECT_LT(took, std::chrono::seconds(20));

  // Once the controller reads again, the line carries frames as before.
  const std::string drained = com1_.ReadAll(300);
  EXPECT_TRUE(drained.ends_with(Frame(5).substr(0, std::size_t(written))));
  EXPECT_EQ(port_.Write(Frame(6)), 8);
  EXPECT_EQ(com1_.Read(8), Frame(6));
}

TEST_F(SerialPortTest, FrameOnANearlyFullLineGoesOutWholeOrNotAtAll) {
  port_.Open();
  const std::size_t filled = com1_.FillLine();
  ASSERT_GT(filled, 0u);
  const std::size_t read = com1_.Read(3).size();  // the controller reads a little: room opens
  // An odd-sized filler leaves the line room for some frames and part of one more (on this
  // kernel's pseudo-terminals: 72 frames and 7 bytes).
  const std::size_t filler = com1_.QueueFiller(3001);
  ASSERT_GT(filler, 0u);

  std::string frames;
  for (int key = 1; key <= 100; ++key) {
    const std::int64_t written = port_.Write(Frame(key));
    ASSERT_TRUE(written == 8 || written == 0) << "key " << key << ": " << written << " bytes";
    if (written == 0)
      break;
    frames += Frame(key);
  }

  // The controller gets the filler, then whole frames only; the next frame arrives in step.
  const std::string received = com1_.ReadAll(300);
  EXPECT_EQ(received, std::string(filled - read + filler, '\xAA') + frames);
  EXPECT_EQ(port_.Write(Frame(0x15)), 8);
  EXPECT_EQ(com1_.Read(8), Frame(0x15));
}

// A pseudo-terminal passes a frame on at once, before its other end has taken it in: closing
// right after the write, as a one-shot sender does, must not take the frame back. The loss shows
// most often after a quiet moment on the line, as between a sender's runs.
TEST_F(SerialPortTest, FrameWrittenJustBeforeClosingArrives) {
  for (unsigned char key = 1; key <= 100; ++key) {
    port_.Open();
    ASSERT_EQ(port_.Write(Frame(key)), 8);
    port_.Close();
    ASSERT_EQ(com1_.Read(8), Frame(key)) << "closed after key " << int(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (unsigned char key = 1; key <= 100; ++key) {
    {
      SerialPort port(Resolver(), Roots());
      port.Open();
      ASSERT_EQ(port.Write(Frame(key)), 8);
    }
    ASSERT_EQ(com1_.Read(8), Frame(key)) << "destroyed after key " << int(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST_F(SerialPortTest, VanishedLineFailsTheWriteAndStillCloses) {
  port_.Open();
  com1_.CloseMaster();
  int code = 0;
  EXPECT_EQ(ErrorOf([&] { port_.Write(Frame(4)); }, &code), "WriteFile function failed (Error: 5)");
  EXPECT_EQ(code, EIO);
  EXPECT_TRUE(port_.Connected());
  port_.Close();
  EXPECT_FALSE(port_.Connected());
  EXPECT_EQ(told_, (Told{true, false}));
}

TEST_F(SerialPortTest, ControllerBytesNeverDisturbSendingAndAreGoneAfterReopening) {
  port_.Open();
  const std::string answer(3000, '\x55');
  com1_.Send(answer);
  ASSERT_TRUE(WaitForInput(com1_.SlavePath()));

  for (unsigned char key = 0; key < 20; ++key) {
    EXPECT_EQ(port_.Write(Frame(key)), 8);
    EXPECT_EQ(com1_.Read(8), Frame(key));
  }
  EXPECT_GT(PendingInput(com1_.SlavePath()), 0);

  port_.Close();
  com1_.Send("sent while closed");
  ASSERT_TRUE(WaitForInput(com1_.SlavePath()));
  port_.Open();
  EXPECT_EQ(PendingInput(com1_.SlavePath()), 0);
  EXPECT_EQ(port_.Write(Frame(1)), 8);
  EXPECT_EQ(com1_.Read(8), Frame(1));
}

}  // namespace
