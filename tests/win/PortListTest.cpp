#include "link/PortNames.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(ResolvePortName, NamesTheDeviceAndRefusesSeparators) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1", "\\\\.\\COM1"},
      {"com10", "\\\\.\\com10"},
      {"", ""},
      {"COM1\\..\\PhysicalDrive0", ""},
      {"COM1/x", ""},
      {"\\\\.\\COM1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolvePortName(c.name), c.path) << c.name;
}

// wine-session.sh registers, in this order: COM2, com10, COM1, COM2, a name of 300 characters
// (600 bytes of data, over the 256 a value may bring) and COM3. Wine enumerates values in the
// order they were added (Windows promises no order), so COM3 comes after the unreadable value.
TEST(ListSerialPorts, ReadsTheRegistryUpToTheFirstUnreadableValueSortedCaseBlind) {
  char registered[2];
  if (GetEnvironmentVariableA("ORVIX_WINE_PORTS_REGISTERED", registered, sizeof registered) == 0)
    GTEST_SKIP() << "needs the serial ports that tests/win/wine-session.sh registers";
  EXPECT_EQ(ListSerialPorts(), (Names{"COM1", "com10", "COM2", "COM2"}));
}

}  // namespace
