/*
 * Checks that SortPortNames orders names as case-insensitive text, so COM10 sorts before COM2.
 * Duplicates are kept, each name keeps its own case, and an empty list comes back empty.
 */
#include "app/PortNameOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(SortPortNames, IgnoresCaseAndKeepsDigitsAsText) {
  const struct {
    Names in;
    Names out;
  } cases[] = {
      {{"COM2", "COM10", "COM1"}, {"COM1", "COM10", "COM2"}},
      {{"com2", "COM10", "Com1"}, {"Com1", "COM10", "com2"}},
      {{"ttyUSB0", "COM3", "ttyACM0"}, {"COM3", "ttyACM0", "ttyUSB0"}},
      {{"COM1", "COM1", "COM10"}, {"COM1", "COM1", "COM10"}},
      {{}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SortPortNames(c.in), c.out);
}

}  // namespace
