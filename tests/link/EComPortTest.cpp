/*
 * Checks that EComPort builds its message from a step text, appending " (Error: N)" only when the
 * code is positive, and keeps the code it was given, with -1 when none is passed.
 */
#include "EComPort.h"

#include <gtest/gtest.h>

namespace {

TEST(EComPort, MessageIsTheStepWithThePositiveErrorCode) {
  const struct {
    const char* step;
    int code;
    const char* text;
  } cases[] = {
      {ComPortStep::kOpen, 16, "Unable to open com port (Error: 16)"},
      {ComPortStep::kOpen, 2, "Unable to open com port (Error: 2)"},
      {ComPortStep::kSetCommState, 22, "SetCommState function failed (Error: 22)"},
      {ComPortStep::kPurgeComm, 5, "PurgeComm function failed (Error: 5)"},
      {ComPortStep::kWriteFile, 5, "WriteFile function failed (Error: 5)"},
      {ComPortStep::kWriteFile, 0, "WriteFile function failed"},
      {ComPortStep::kWriteFile, -1, "WriteFile function failed"},
      {ComPortStep::kPortNotOpen, -1, "Port Not Open"},
  };
  // Codes 0 and -1 both give the bare step text, yet Code() still returns each unchanged.
  for (const auto& c : cases) {
    const EComPort error(c.step, c.code);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(error.Code(), c.code) << c.text;
  }
}

TEST(EComPort, WithoutACodeCarriesMinusOne) {
  const EComPort error(ComPortStep::kPortNotOpen);
  EXPECT_EQ(error.Code(), -1);
  EXPECT_STREQ(error.what(), "Port Not Open");
}

}  // namespace
