#include "SerialPortError.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialPortError, MessageIsTheStepWithThePositiveErrorCode) {
  const struct {
    const char* step;
    int code;
    const char* text;
  } cases[] = {
      {SerialStep::kOpen, 16, "Unable to open com port (Error: 16)"},
      {SerialStep::kOpen, 2, "Unable to open com port (Error: 2)"},
      {SerialStep::kSetCommState, 22, "SetCommState function failed (Error: 22)"},
      {SerialStep::kPurgeComm, 5, "PurgeComm function failed (Error: 5)"},
      {SerialStep::kWriteFile, 5, "WriteFile function failed (Error: 5)"},
      {SerialStep::kWriteFile, 0, "WriteFile function failed"},
      {SerialStep::kWriteFile, -1, "WriteFile function failed"},
      {SerialStep::kPortNotOpen, -1, "Port Not Open"},
  };
  for (const auto& c : cases) {
    const SerialPortError error(c.step, c.code);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(error.Code(), c.code) << c.text;
  }
}

TEST(SerialPortError, WithoutACodeCarriesMinusOne) {
  const SerialPortError error(SerialStep::kPortNotOpen);
  EXPECT_EQ(error.Code(), -1);
  EXPECT_STREQ(error.what(), "Port Not Open");
}

}  // namespace
