#include "link/PortNames.h"
#include "link/private/PortNamesAt.h"
#include "posix/PseudoTerminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// A temporary folder to build fake /dev and /sys/class/tty trees in.
class FakeTree {
 public:
  std::string Path(const std::string& relative = {}) const {
    return dir_.path().toStdString() + (relative.empty() ? "" : "/" + relative);
  }
  void File(const std::string& relative, const std::string& text = {}) {
    const std::string path = Path(relative);
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
  }
  void Dir(const std::string& relative) { QDir().mkpath(QString::fromStdString(Path(relative))); }
  void Link(const std::string& relative, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), Path(relative).c_str()), 0) << relative;
  }

 private:
  QTemporaryDir dir_;
};

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

TEST(ResolvePortName, MapsNamesToDevicePaths) {
  FakeTree dev;
  dev.Link("COM1", "/nonexistent-target");
  dev.File("ttyUSB0");
  dev.File("COM01");
  dev.File("cOM5");
  dev.File("Com5");
  dev.File("sub/tty0");
  const std::string d = dev.Path();
  const struct {
    std::string name;
    std::string path;
  } cases[] = {
      {"/dev/pts/7", "/dev/pts/7"},  // absolute: as it is
      {"/tmp/COM1", "/tmp/COM1"},    // absolute wins over the COMn rule
      {"COM1", d + "/COM1"},         // an entry under /dev, even a dangling link
      {"com1", d + "/COM1"},         // a COMn entry in any letter case
      {"cOm1", d + "/COM1"},
      {"COM5", d + "/Com5"},    // several spellings: the first in byte order
      {"cOM5", d + "/cOM5"},    // the exact spelling first
      {"COM2", d + "/ttyS1"},   // COMn is ttyS(n-1)
      {"Com10", d + "/ttyS9"},  // any letter case
      {"cOM256", d + "/ttyS255"},
      {"COM01", d + "/COM01"},  // an entry, though no COMn name
      {"COM02", d + "/COM02"},  // leading zero: not a COMn name
      {"COM0", d + "/COM0"},    // n starts at 1
      {"COM", d + "/COM"},
      {"COM1x", d + "/COM1x"},
      {"COM-1", d + "/COM-1"},
      {"COM99999999999", d + "/COM99999999999"},  // no overflow into some ttyS
      {"ttyUSB0", d + "/ttyUSB0"},
      {"ttyACM3", d + "/ttyACM3"},  // missing: still under /dev
      // Names that could leave /dev name nothing.
      {"", ""},
      {"..", ""},
      {"../etc/passwd", ""},
      {"COM1/..", ""},
      {"/dev/../etc/passwd", ""},
      {"sub/tty0", ""},
      {"./COM1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolvePortNameAt(c.name, d), c.path) << c.name;
}

TEST(ResolvePortName, UsesTheMachinesDevFolder) {
  EXPECT_EQ(ResolvePortName("/dev/pts/3"), "/dev/pts/3");
  EXPECT_EQ(ResolvePortName("orvix-no-such-port"), "/dev/orvix-no-such-port");
}

// A machine with ttyS0 as console, ttyS1 and ttyS9 real UARTs, ttyS2 without a UART, ttyS3 without
// a /dev node, a USB adapter, a virtual terminal, /dev/COM1 and /dev/COM2 made by links, and
// /dev/COMn entries that are no ports.
class ListSerialPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.File("sys/console/active", "tty0 ttyS0\n");
    for (const char* uart : {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyS9"}) {
      tree_.Dir(std::string("sys/") + uart + "/device");
      tree_.File(std::string("sys/") + uart + "/type",
                 uart == std::string("ttyS2") ? "0\n" : "4\n");
    }
    tree_.Dir("sys/ttyUSB0/device");
    tree_.Dir("sys/tty1");
    tree_.Dir("sys/tty0");
    for (const char* node : {"ttyS0", "ttyS2", "tty1"})
      tree_.File(std::string("dev/") + node);
    // The ports' nodes are terminals: links to a pseudo-terminal stand in for them.
    for (const char* node : {"ttyS1", "ttyS9", "ttyUSB0"})
      tree_.Link(std::string("dev/") + node, pty_.SlavePath());
    tree_.Link("dev/COM1", pty_.SlavePath());
    tree_.Link("dev/COM2", pty_.SlavePath());
    tree_.Link("dev/COM3", "/nonexistent-target");
    tree_.Link("dev/COM4", "/dev/console");
    tree_.Dir("dev/COM5");
    tree_.File("dev/COM6");
    tree_.Link("dev/COM8", "/dev/null");  // a character device, but no terminal
    tree_.Link("dev/COM9", "/dev/ptmx");  // the system's, not a line
    tree_.Link("dev/com7", pty_.SlavePath());
  }
  TtyRoots Roots() const { return {tree_.Path("sys"), tree_.Path("dev")}; }

  PseudoTerminal pty_;
  FakeTree tree_;
};

TEST_F(ListSerialPortsTest, ListsPortsWithHardwareInByteOrderAndOnce) {
  EXPECT_EQ(ListSerialPortsAt(Roots()), (Names{"COM1", "COM10", "COM2", "ttyUSB0"}));
}

TEST_F(ListSerialPortsTest, EveryListedNameResolvesToAnExistingDevice) {
  for (const std::string& name : ListSerialPortsAt(Roots())) {
    EXPECT_TRUE(Exists(ResolvePortNameAt(name, Roots().dev))) << name;
  }
}

TEST_F(ListSerialPortsTest, MissingSysfsGivesAnEmptyList) {
  EXPECT_EQ(ListSerialPortsAt({tree_.Path("none"), tree_.Path("none")}), Names{});
}

}  // namespace

namespace {

// Only looks at the machine's lists and device numbers; opens nothing.
TEST(ListSerialPorts, MachineListOffersNoConsoleAndOnlyNamesThatResolve) {
  for (const std::string& name : ListSerialPorts()) {
    struct stat info {};
    ASSERT_EQ(stat(ResolvePortName(name).c_str(), &info), 0) << name;
    EXPECT_FALSE(S_ISCHR(info.st_mode) && IsConsoleDevice(info.st_rdev, TtyRoots{})) << name;
  }
}

}  // namespace
