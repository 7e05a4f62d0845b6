#include "link/PortLock.h"
#include "link/SerialPortError.h"
#include "link/private/SerialDevice.h"
#include "posix/PseudoTerminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string Hdb(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", int(pid));
  return text;
}

// A child process named "lock-holder" that lives until destroyed.
class LiveProcess {
 public:
  LiveProcess() {
    int named[2];
    if (pipe(named) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_NAME, "lock-holder");
      const char ready = 1;
      if (::write(named[1], &ready, 1) != 1)
        _exit(1);
      for (;;)
        pause();
    }
    char ready = 0;
    if (::read(named[0], &ready, 1) != 1)
      ADD_FAILURE() << "the lock holder did not start";
    ::close(named[0]);
    ::close(named[1]);
  }
  ~LiveProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The id of a process that has ended.
pid_t EndedPid() {
  const pid_t pid = fork();
  if (pid == 0)
    _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The message of the SerialPortError that opening path raises; "opened" when it opens.
std::string OpenResult(const std::string& path, const TtyRoots& roots) {
  try {
    SerialDevice device(path, roots);
    return "opened";
  } catch (const SerialPortError& error) {
    return error.what();
  }
}

const char kBusy[] = "Unable to open com port (Error: 16)";

// A line reached through the link COM1 in a folder of its own, and two lock folders: the current
// place and an older one.
class PortLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* folder : {"run-lock", "spool-lock"})
      ASSERT_TRUE(QDir(dir_.path()).mkpath(folder));
    line_.LinkAt(LinkPath());
  }

  std::string LinkPath() const { return dir_.filePath("COM1").toStdString(); }
  std::string LockDir(int index) const {
    return dir_.filePath(index == 0 ? "run-lock" : "spool-lock").toStdString();
  }
  TtyRoots Roots() const {
    TtyRoots roots;
    roots.lockDirs = {LockDir(0), LockDir(1)};
    return roots;
  }
  // The lock file name of the device behind the link: "LCK.." + the pseudo-terminal's number.
  std::string DeviceLockName() const {
    return "LCK.." + line_.SlavePath().substr(line_.SlavePath().rfind('/') + 1);
  }
  static void WriteFile(const std::string& path, const std::string& content) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(content.data(), qint64(content.size()));
  }
  static std::string ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<none>";
  }
  // The names in lock folder index, apart from the files the test put there.
  QStringList Entries(int index) const {
    return QDir(QString::fromStdString(LockDir(index))).entryList(QDir::Files | QDir::System);
  }

  QTemporaryDir dir_;
  PseudoTerminal line_;
};

TEST_F(PortLockTest, LiveProcessesLockMakesThePortBusy) {
  LiveProcess holder;
  const std::string pid = std::to_string(holder.Pid());
  const struct {
    int folder;
    bool byLinkName;
    std::string content;
  } cases[] = {
      {0, false, Hdb(holder.Pid())},
      {1, false, Hdb(holder.Pid())},              // an older place
      {0, true, Hdb(holder.Pid())},               // named after the link that was opened
      {0, false, pid},                            // without padding or newline
      {1, true, "  " + pid + " minicom user\n"},  // with more after the id
  };
  for (const auto& c : cases) {
    const std::string name = c.byLinkName ? "LCK..COM1" : DeviceLockName();
    const std::string lock = LockDir(c.folder) + "/" + name;
    WriteFile(lock, c.content);
    EXPECT_EQ(OpenResult(LinkPath(), Roots()), kBusy) << lock;

    const auto found = FindLockHolder(LinkPath(), Roots());
    ASSERT_TRUE(found.has_value()) << lock;
    EXPECT_EQ(found->pid, holder.Pid());
    EXPECT_EQ(found->name, "lock-holder");
    EXPECT_EQ(found->lockFile, lock);
    EXPECT_EQ(ReadFile(lock), c.content);
    EXPECT_EQ(Entries(0).size() + Entries(1).size(), 1) << "no lock of ours beside it";
    ASSERT_TRUE(QFile::remove(QString::fromStdString(lock)));
  }
}

// A lock that names no live process is stale, whatever else it holds: ours takes its place.
TEST_F(PortLockTest, LocksOfEndedProcessesAndUnparsableLocksAreReplaced) {
  std::string randomBytes;
  for (int i = 0; i < 300; ++i)
    randomBytes += char((i * 167 + 13) % 256);  // NULs, high bytes and control bytes among them
  const std::string cases[] = {
      Hdb(EndedPid()),
      Hdb(getpid()),  // a leftover of this process: none of its ports holds the line
      "",
      "garbage\n",
      "0\n",
      "-5\n",
      "99999999999\n",
      "12ab\n",
      randomBytes,
  };
  const std::string first = LockDir(0) + "/" + DeviceLockName();
  const std::string second = LockDir(1) + "/" + DeviceLockName();
  for (const std::string& content : cases) {
    WriteFile(first, content);
    {
      SerialDevice device(LinkPath(), Roots());
      EXPECT_FALSE(FindLockHolder(LinkPath(), Roots()).has_value()) << content;
      EXPECT_EQ(ReadFile(first), Hdb(getpid())) << content;
      EXPECT_EQ(ReadFile(second), "<none>") << content;
    }
    EXPECT_EQ(ReadFile(first), "<none>") << content;
    EXPECT_EQ(ReadFile(second), "<none>") << content;
  }
}

TEST_F(PortLockTest, OpenPortHoldsItsOwnLockUntilLetGo) {
  const std::string lock = LockDir(0) + "/" + DeviceLockName();
  {
    SerialDevice device(LinkPath(), Roots());
    EXPECT_EQ(ReadFile(lock), Hdb(getpid()));
    struct stat info {};
    ASSERT_EQ(stat(lock.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(Entries(0), QStringList{QString::fromStdString(DeviceLockName())});
    EXPECT_TRUE(Entries(1).isEmpty());

    // Another process meets the lock file before it could meet the flock (Error: 11).
    const pid_t child = fork();
    if (child == 0)
      _exit(OpenResult(LinkPath(), Roots()) == kBusy ? 0 : 1);
    int status = 1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile(lock), Hdb(getpid())) << "the child left the parent's lock alone";

    device.Close();
    EXPECT_EQ(ReadFile(lock), "<none>") << "after Close";
  }
  { SerialDevice device(LinkPath(), Roots()); }
  EXPECT_EQ(ReadFile(lock), "<none>") << "after the destructor";

  const std::string plain = dir_.filePath("plain").toStdString();
  WriteFile(plain, "");
  EXPECT_EQ(OpenResult(plain, Roots()), "SetCommState function failed (Error: 25)");
  EXPECT_TRUE(Entries(0).isEmpty()) << "after a failed opening";
}

TEST_F(PortLockTest, WithoutAWritableLockFolderThePortStillOpens) {
  const std::string plain = dir_.filePath("plain").toStdString();
  WriteFile(plain, "");
  TtyRoots roots;
  roots.lockDirs = {dir_.filePath("missing").toStdString(), plain};
  SerialDevice device(LinkPath(), roots);
  const std::string frame("\x3E\x00\x0D", 3);
  EXPECT_EQ(device.Write(frame), 3);
  EXPECT_EQ(line_.Read(3), frame);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"COM1", "plain", "run-lock", "spool-lock"}));
  EXPECT_TRUE(Entries(0).isEmpty());
}

}  // namespace
