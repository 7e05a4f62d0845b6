// What GetLastError() and Winsock's codes mean after each serial step.
#include "link/SerialPortError.h"

#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

namespace {

using K = SerialErrorKind;
// Short names keep each case of the table on one line.
constexpr PortMedium kDevice = PortMedium::kDevice;
constexpr PortMedium kNetwork = PortMedium::kNetwork;

// Codes are Win32 errors and Winsock's WSA codes, both passed as int. Some codes are expected as
// kOther: WSAEHOSTUNREACH, ERROR_NOT_ENOUGH_MEMORY and ERROR_INVALID_HANDLE. The kPortNotOpen case
// carries no system code, hence -1.
TEST(SerialErrorKindOf, MapsWindowsCodesByStep) {
  const struct {
    // The step is a string here, which lets it be streamed straight into the failure message.
    const char* step;
    int code;
    PortMedium medium;
    SerialErrorKind kind;
  } cases[] = {
      {SerialStep::kOpen, ERROR_FILE_NOT_FOUND, kDevice, K::kMissing},
      {SerialStep::kOpen, ERROR_PATH_NOT_FOUND, kDevice, K::kMissing},
      {SerialStep::kOpen, ERROR_INVALID_NAME, kNetwork, K::kMissing},
      {SerialStep::kOpen, ERROR_ACCESS_DENIED, kDevice, K::kBusy},  // a port held elsewhere
      {SerialStep::kOpen, ERROR_SHARING_VIOLATION, kDevice, K::kBusy},
      {SerialStep::kOpen, ERROR_PRIVILEGE_NOT_HELD, kDevice, K::kNoPermission},
      {SerialStep::kOpen, WSAHOST_NOT_FOUND, kNetwork, K::kHostUnknown},
      {SerialStep::kOpen, WSANO_DATA, kNetwork, K::kHostUnknown},
      {SerialStep::kOpen, WSAECONNREFUSED, kNetwork, K::kRefused},
      {SerialStep::kOpen, WSAETIMEDOUT, kNetwork, K::kStalled},
      {SerialStep::kOpen, WSAECONNRESET, kNetwork, K::kLineGone},
      {SerialStep::kOpen, WSAEHOSTUNREACH, kNetwork, K::kOther},
      {SerialStep::kOpen, ERROR_NOT_ENOUGH_MEMORY, kDevice, K::kOther},
      {SerialStep::kSetupComm, ERROR_INVALID_PARAMETER, kDevice, K::kRefused},
      {SerialStep::kSetCommState, ERROR_INVALID_PARAMETER, kDevice, K::kRefused},
      {SerialStep::kSetCommTimeouts, ERROR_GEN_FAILURE, kDevice, K::kLineGone},
      {SerialStep::kSetCommState, WSAEPROTONOSUPPORT, kNetwork, K::kProtocol},
      {SerialStep::kSetCommState, ERROR_INVALID_DATA, kNetwork, K::kProtocol},
      {SerialStep::kPurgeComm, ERROR_BAD_COMMAND, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, ERROR_BAD_COMMAND, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, ERROR_DEVICE_NOT_CONNECTED, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, ERROR_OPERATION_ABORTED, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, WSAECONNABORTED, kNetwork, K::kLineGone},
      {SerialStep::kWriteFile, ERROR_SEM_TIMEOUT, kDevice, K::kStalled},
      {SerialStep::kWriteFile, WSAETIMEDOUT, kNetwork, K::kStalled},
      {SerialStep::kWriteFile, ERROR_INVALID_HANDLE, kDevice, K::kOther},
      {SerialStep::kPortNotOpen, -1, kDevice, K::kOther},
  };
  for (const auto& c : cases) {
    // The step and the code go into any failure message, so a broken row can be found.
    EXPECT_EQ(SerialErrorKindOf(c.step, c.code, c.medium), c.kind) << c.step << " " << c.code;
  }
}

}  // namespace
