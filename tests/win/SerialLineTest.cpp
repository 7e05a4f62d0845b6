#include "link/SerialPort.h"
#include "link/SerialPortError.h"
#include "tests/win/ControllerLines.h"
#include "tests/win/UnderWine.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

std::string Frame(unsigned char key) {
  const unsigned char bytes[] = {0x3E, key, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0D};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The message of the SerialPortError that action raises; fails the test when it raises nothing.
template <typename Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const SerialPortError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no SerialPortError raised";
  return {};
}

// The port on the system's own names ("\\.\COM1"), with the controller's ends of COM1 and COM2.
class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lines_.Present())
      GTEST_SKIP() << "needs the controller lines: run through tests/win/host/orvix_wine_lines";
  }

  ControllerLines lines_;
  SerialPort port_;
};

TEST_F(SerialLineTest, EveryByteValueArrivesUnalteredAndIsCounted) {
  port_.Open();
  std::string all;
  for (int value = 0; value < 256; ++value)
    all.push_back(char(value));

  for (std::size_t offset = 0; offset < all.size(); offset += 8) {
    const std::string frame = all.substr(offset, 8);
    EXPECT_EQ(port_.Write(frame), 8);
    EXPECT_EQ(lines_.ReadCom1(8), frame) << "frame at " << offset;
  }
  EXPECT_EQ(port_.Write(all), 256);
  EXPECT_EQ(lines_.ReadCom1(256), all);
  EXPECT_EQ(port_.Write(""), 0);

  // Closing discards and lets go; the line carries frames again after reopening.
  port_.Close();
  EXPECT_FALSE(port_.Connected());
  port_.Open();
  EXPECT_EQ(port_.Write(Frame(0x25)), 8);
  EXPECT_EQ(lines_.ReadCom1(8), Frame(0x25));
  EXPECT_EQ(lines_.ReadCom1(1, 200), "") << "nothing more than the frames was sent";
}

TEST_F(SerialLineTest, SecondOpenerIsRefusedWhileThePortIsOpen) {
  port_.Open();
  SerialPort second;
  if (RunningUnderWine()) {
    // Wine 8 hands a serial device to every opener: the share mode 0 that makes the port
    // exclusive on Windows is not enforced for devices, in this process nor in another.
    second.Open();
    EXPECT_TRUE(second.Connected()) << "Wine now refuses a second opener: expect Windows' code";
    return;
  }
  // Windows' serial driver refuses a second opener with ERROR_ACCESS_DENIED.
  EXPECT_EQ(ErrorOf([&] { second.Open(); }), "Unable to open com port (Error: 5)");
  EXPECT_FALSE(second.Connected());
  port_.Close();
  second.Open();
  EXPECT_TRUE(second.Connected());
}

TEST_F(SerialLineTest, StalledLineEndsTheWriteShortWithoutRaising) {
  port_.SetPort("COM2");  // full, and never read
  port_.Open();
  const auto start = std::chrono::steady_clock::now();
  std::int64_t written = -1;
  EXPECT_NO_THROW(written = port_.Write(Frame(5)));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(written, 0);
  EXPECT_LT(written, 8);
  // Bounded by the write time-outs (1.8 s for 8 bytes), not by the stalled line.
  EXPECT_LT(took, std::chrono::seconds(20));
  RecordProperty("stalled_write_ms",
                 int(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  port_.Close();
}

TEST_F(SerialLineTest, PortsThatAreNotThereCannotBeOpened) {
  for (const char* name : {"COM199", "", "COM1\\..\\COM2", "COM1/COM2"}) {
    port_.SetPort(name);
    EXPECT_EQ(ErrorOf([&] { port_.Open(); }), "Unable to open com port (Error: 2)") << name;
    EXPECT_FALSE(port_.Connected()) << name;
  }
  EXPECT_EQ(lines_.ReadCom1(1, 200), "");
}

TEST_F(SerialLineTest, DeviceThatIsNoSerialPortIsRefusedAtSetUpAndLeftClosed) {
  port_.SetPort("NUL");  // opens as a device, takes no serial settings
  const std::string text = ErrorOf([&] { port_.Open(); });
  EXPECT_EQ(text.rfind("SetupComm function failed (Error: ", 0), 0u) << text;
  EXPECT_FALSE(port_.Connected());
}

}  // namespace
