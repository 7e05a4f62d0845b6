/*
 * Tests how SerialDevice decides whether a device node may be opened as a serial line, using a
 * temporary directory laid out like /sys/class/tty plus a tty driver table. FakeTtyClass writes
 * the console list and each console's device number, and its Roots hands those paths to
 * SerialDevice, IsConsoleDevice and IsTerminalDevice. A pseudo-terminal stands in for a real line,
 * so its slave's own device number can be listed as a console to force a refusal. The table tests
 * check one major:minor pair per case and print the pair when it fails.
 */
#include "link/SerialPortError.h"
#include "link/TtyRoots.h"
#include "link/private/SerialDevice.h"
#include "posix/PseudoTerminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace {

// A fake /sys/class/tty whose active consoles are given as name -> "major:minor".
class FakeTtyClass {
 public:
  // Each name gets a "<name>/dev" file holding its number, and console/active gets all names
  // space-separated, e.g. {{"tty0","4:0"},{"ttyFAKE","136:3"}} gives "tty0 ttyFAKE\n". A later
  // call rewrites console/active but leaves earlier dev files in place.
  void SetConsoles(const std::vector<std::pair<std::string, std::string>>& consoles) {
    std::string active;
    for (const auto& [name, number] : consoles) {
      // The separator goes in only once a name is already present, so the list has no leading
      // space.
      active += (active.empty() ? "" : " ") + name;
      Write(name + "/dev", number + "\n");
    }
    Write("console/active", active + "\n");
  }
  void SetDrivers(const std::string& table) { Write("drivers", table); }
  // The temporary tree, "/dev" and the tree's drivers file, in TtyRoots' member order; the drivers
  // file exists only after SetDrivers.
  TtyRoots Roots() const {
    return {dir_.path().toStdString(), "/dev", dir_.filePath("drivers").toStdString()};
  }

 private:
  void Write(const std::string& relative, const std::string& text) {
    const QString path = dir_.filePath(QString::fromStdString(relative));
    // Creates parent folders such as "ttyFAKE/" first; opening a nested path fails without them.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from Write, so the calling test carries on after a
    // failed write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
  }

  QTemporaryDir dir_;
};

// Gives the node's st_rdev as "major:minor", the same form SetConsoles writes; an empty string
// when stat fails.
std::string DeviceNumber(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return {};
  return std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
}

TEST(SerialDevice, ActiveConsoleIsRefusedAsBusy) {
  PseudoTerminal line;
  FakeTtyClass ttys;
  // The slave's own number is listed as an active console, so opening it must be refused.
  ttys.SetConsoles({{"tty0", "4:0"}, {"ttyFAKE", DeviceNumber(line.SlavePath())}});
  try {
    SerialDevice device(line.SlavePath(), ttys.Roots());
    FAIL() << "console opened";
  } catch (const SerialPortError& error) {
    // The refusal reads as an ordinary open failure with EBUSY, while Kind alone marks it as a
    // console.
    EXPECT_STREQ(error.what(), "Unable to open com port (Error: 16)");
    EXPECT_EQ(error.Kind(), SerialErrorKind::kConsole);
  }

  // Listing only ttyFAKE as 4:64 takes the pseudo-terminal off the list, so the same slave now
  // opens and passes a 3-byte frame, zero byte included, through to the master.
  ttys.SetConsoles({{"ttyFAKE", "4:64"}});
  SerialDevice device(line.SlavePath(), ttys.Roots());
  const std::string frame("\x3E\x00\x0D", 3);
  EXPECT_EQ(device.Write(frame), 3);
  EXPECT_EQ(line.Read(3), frame);
}

TEST(SerialDevice, ConsolesAreKnownByDeviceNumber) {
  FakeTtyClass ttys;
  ttys.SetConsoles({{"ttyS1", "4:65"}});
  const struct {
    unsigned major;
    unsigned minor;
    bool console;
  } cases[] = {
      {4, 0, true},     // tty0, the foreground virtual terminal
      {4, 1, true},     // tty1
      {4, 63, true},    // tty63, the last virtual terminal
      {5, 0, true},     // /dev/tty
      {5, 1, true},     // /dev/console
      {4, 65, true},    // ttyS1, active console in the fake tree
      {4, 64, false},   // ttyS0, a serial port that is no console here
      {5, 2, false},    // /dev/ptmx
      {136, 3, false},  // a pseudo-terminal
      {188, 0, false},  // ttyUSB0
  };
  // 4:0 to 4:63, 5:0 and 5:1 count as consoles without being listed, while 4:65 counts only
  // because the fake tree lists it.
  for (const auto& c : cases) {
    EXPECT_EQ(IsConsoleDevice(makedev(c.major, c.minor), ttys.Roots()), c.console)
        << c.major << ":" << c.minor;
  }
}

TEST(SerialDevice, TerminalsAreKnownByTheTtyDriverTable) {
  FakeTtyClass ttys;
  // Columns are driver name, node prefix, major, minor range and type; as the cases show, serial,
  // pty:slave and console entries make terminals, while system and pty:master entries do not.
  ttys.SetDrivers(
      "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
      "/dev/console         /dev/console    5       1 system:console\n"
      "/dev/ptmx            /dev/ptmx       5       2 system\n"
      "usbserial            /dev/ttyUSB   188 0-511 serial\n"
      "serial               /dev/ttyS       4 64-111 serial\n"
      "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
      "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
      "unknown              /dev/tty        4 1-63 console\n");
  const struct {
    unsigned major;
    unsigned minor;
    bool terminal;
  } cases[] = {
      {4, 64, true},    // ttyS0
      {4, 111, true},   // the range's last
      {4, 112, false},  // past it
      {188, 0, true},   // ttyUSB0
      {136, 3, true},   // a pseudo-terminal's program end
      {4, 1, true},     // a virtual terminal (a console, refused elsewhere)
      {128, 3, false},  // a pseudo-terminal master
      {5, 2, false},    // /dev/ptmx
      {5, 0, false},    // /dev/tty
      {1, 3, false},    // /dev/null: no tty driver
      {166, 0, false},  // ttyACM0, whose driver is not loaded
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTerminalDevice(makedev(c.major, c.minor), ttys.Roots()), c.terminal)
        << c.major << ":" << c.minor;
  }
  // With the driver table pointed at a missing file, IsTerminalDevice answers true even for 1:3,
  // so an unreadable table never blocks an opening.
  TtyRoots unreadable = ttys.Roots();
  unreadable.ttyDrivers = unreadable.sysClassTty + "/none";
  EXPECT_TRUE(IsTerminalDevice(makedev(1, 3), unreadable));
}

TEST(SerialDevice, NonTerminalFailsTheLineSettingsAndIsLeftUnlocked) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("plain").toStdString();
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The second attempt must fail the same way, with ENOTTY at the SetCommState step, which it
  // could not if the first had kept the file locked.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      SerialDevice device(path);
      FAIL() << "a plain file opened as a serial line";
    } catch (const SerialPortError& error) {
      EXPECT_STREQ(error.what(), "SetCommState function failed (Error: 25)");
    }
  }
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes flock fail at once, instead of waiting, if any lock were still held.
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

}  // namespace
