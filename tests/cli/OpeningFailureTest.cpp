// How orvix-send words a port that does not open: by the error's kind, whatever the system code.
#include "cli/OpeningFailure.h"
#include "cmdline/ExitStatus.h"
#include "link/SerialPortError.h"

#include <gtest/gtest.h>

namespace {

using K = SerialErrorKind;

// The message follows the kind and the failing step, and the system code appears only in the
// bracket. The device is added in parentheses only when it differs from the port name. kConsole
// reads like kBusy, and a failed SetCommState reads as refused line settings whatever its kind.
// Only kNoPermission gets kExitNoPermission; every other row gets kExitUnavailable.
TEST(OpeningFailure, WordsTheKind) {
  const struct {
    const char* port;
    const char* device;
    SerialPortError error;
    const char* message;
    int status;
  } cases[] = {
      {"COM2",
       "/dev/ttyS1",
       {SerialStep::kOpen, 16, K::kBusy},
       "port COM2 (/dev/ttyS1) is busy: another program holds it [Unable to open com port (Error: "
       "16)]",
       kExitUnavailable},
      {"/dev/tty1",
       "/dev/tty1",
       {SerialStep::kOpen, 16, K::kConsole},
       "port /dev/tty1 is busy: another program holds it [Unable to open com port (Error: 16)]",
       kExitUnavailable},
      {"/dev/x",
       "/dev/x",
       {SerialStep::kOpen, 13, K::kNoPermission},
       "no permission to open port /dev/x (for a serial port: join the group dialout, then log in "
       "again) [Unable to open com port (Error: 13)]",
       kExitNoPermission},
      {"/dev/x",
       "/dev/x",
       {SerialStep::kOpen, 6, K::kMissing},
       "port /dev/x does not exist [Unable to open com port (Error: 6)]",
       kExitUnavailable},
      {"tcp://rack:4001",
       "tcp://rack:4001",
       {SerialStep::kOpen, 6, K::kHostUnknown},
       "the host of port tcp://rack:4001 has no address [Unable to open com port (Error: 6)]",
       kExitUnavailable},
      {"tcp://rack:4001",
       "tcp://rack:4001",
       {SerialStep::kOpen, 111, K::kRefused},
       "cannot open port tcp://rack:4001: Connection refused [Unable to open com port (Error: "
       "111)]",
       kExitUnavailable},
      {"/dev/x",
       "/dev/x",
       {SerialStep::kSetCommState, 22, K::kRefused},
       "port /dev/x refuses the line settings [SetCommState function failed (Error: 22)]",
       kExitUnavailable},
      {"rfc2217://rack:4001",
       "rfc2217://rack:4001",
       {SerialStep::kSetCommState, 71, K::kProtocol},
       "port rfc2217://rack:4001 refuses the line settings [SetCommState function failed (Error: "
       "71)]",
       kExitUnavailable},
  };
  for (const auto& c : cases) {
    const Failure failure = OpeningFailure(c.port, c.device, c.error);
    EXPECT_EQ(failure.message, c.message);
    // The status check names the message so a failing row can be told apart.
    EXPECT_EQ(failure.exitStatus, c.status) << c.message;
  }
}

}  // namespace
