/*
 * Tests the text, code and kind a SerialPortError carries. The message is the step's text, with "
 * (Error: n)" added only for positive codes, and an error built without a code stores -1.
 * OnNetwork keeps the text, code and step and changes only the kind, while a kind passed to the
 * constructor overrides the one derived from the code.
 */
#include "link/SerialPortError.h"
#include "link/private/TcpSocket.h"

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
  // Codes 0 and -1 give the bare step text, yet Code still returns them unchanged.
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

// The network line's own codes mean the same on every system.
TEST(SerialPortError, NetworkCodesHaveTheirKindOnEverySystem) {
  using K = SerialErrorKind;
  // NetError codes come from the TCP line rather than errno, so their kinds must not depend on the
  // platform's errno values.
  const struct {
    const char* step;
    int code;
    SerialErrorKind kind;
  } cases[] = {
      {SerialStep::kOpen, NetError::NameNotFound(), K::kHostUnknown},
      {SerialStep::kOpen, NetError::BadName(), K::kMissing},
      {SerialStep::kOpen, NetError::TimedOut(), K::kStalled},
      {SerialStep::kOpen, NetError::PeerClosed(), K::kLineGone},
      {SerialStep::kSetCommState, NetError::OptionRefused(), K::kProtocol},
      {SerialStep::kSetCommState, NetError::WrongAnswer(), K::kProtocol},
      {SerialStep::kSetCommState, NetError::TimedOut(), K::kStalled},
      {SerialStep::kWriteFile, NetError::TimedOut(), K::kStalled},
      {SerialStep::kWriteFile, NetError::PeerClosed(), K::kLineGone},
  };
  for (const auto& c : cases) {
    const SerialPortError onDevice(c.step, c.code);
    const SerialPortError onNetwork = onDevice.OnNetwork();
    EXPECT_EQ(onNetwork.Kind(), c.kind) << onDevice.what();
    EXPECT_STREQ(onNetwork.what(), onDevice.what());
    EXPECT_EQ(onNetwork.Code(), c.code);
    EXPECT_EQ(onNetwork.Step(), c.step);
  }
}

TEST(SerialPortError, KindGivenOutrightIsKeptWithTheText) {
  // The given kConsole is kept although the code alone would derive another kind, and the text
  // still shows 16.
  const SerialPortError console(SerialStep::kOpen, 16, SerialErrorKind::kConsole);
  EXPECT_EQ(console.Kind(), SerialErrorKind::kConsole);
  EXPECT_STREQ(console.what(), "Unable to open com port (Error: 16)");
  EXPECT_EQ(SerialPortError(SerialStep::kPortNotOpen).Kind(), SerialErrorKind::kOther);
  // A zero code carries no cause, so the kind falls to kOther.
  EXPECT_EQ(SerialPortError(SerialStep::kWriteFile, 0).Kind(), SerialErrorKind::kOther);
}

}  // namespace
