// What errno means after each serial step, on a device and on a network line.
#include "link/SerialPortError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using K = SerialErrorKind;
// Short names for the two media used in the case table.
constexpr PortMedium kDevice = PortMedium::kDevice;
constexpr PortMedium kNetwork = PortMedium::kNetwork;

TEST(SerialErrorKindOf, MapsErrnoByStepAndMedium) {
  // One errno maps differently by step and medium: ENXIO at open is kMissing on a device but
  // kHostUnknown on a network, EINVAL at open is kOther on a device, kMissing on a network and
  // kRefused at SetCommState, and a code of -1 falls to kOther.
  const struct {
    const char* step;
    int code;
    PortMedium medium;
    SerialErrorKind kind;
  } cases[] = {
      {SerialStep::kOpen, ENOENT, kDevice, K::kMissing},
      {SerialStep::kOpen, ENODEV, kDevice, K::kMissing},
      {SerialStep::kOpen, ENOTDIR, kDevice, K::kMissing},
      {SerialStep::kOpen, ENXIO, kDevice, K::kMissing},  // a UART that is not there
      {SerialStep::kOpen, ENXIO, kNetwork, K::kHostUnknown},
      {SerialStep::kOpen, EINVAL, kDevice, K::kOther},
      {SerialStep::kOpen, EINVAL, kNetwork, K::kMissing},
      {SerialStep::kOpen, EBUSY, kDevice, K::kBusy},
      {SerialStep::kOpen, EWOULDBLOCK, kDevice, K::kBusy},  // another opener's flock
      {SerialStep::kOpen, EACCES, kDevice, K::kNoPermission},
      {SerialStep::kOpen, EPERM, kDevice, K::kNoPermission},
      {SerialStep::kOpen, ECONNREFUSED, kNetwork, K::kRefused},
      {SerialStep::kOpen, ETIMEDOUT, kNetwork, K::kStalled},
      {SerialStep::kOpen, ECONNRESET, kNetwork, K::kLineGone},
      {SerialStep::kOpen, EHOSTUNREACH, kNetwork, K::kOther},
      {SerialStep::kOpen, EMFILE, kDevice, K::kOther},
      {SerialStep::kSetCommState, EINVAL, kDevice, K::kRefused},
      {SerialStep::kSetCommState, ENOTTY, kDevice, K::kRefused},
      {SerialStep::kSetCommState, EIO, kDevice, K::kLineGone},
      {SerialStep::kSetCommState, EPROTONOSUPPORT, kNetwork, K::kProtocol},
      {SerialStep::kSetCommState, EPROTO, kNetwork, K::kProtocol},
      {SerialStep::kPurgeComm, EIO, kDevice, K::kLineGone},
      {SerialStep::kPurgeComm, EBADF, kDevice, K::kRefused},
      {SerialStep::kWriteFile, EIO, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, ENXIO, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, ENODEV, kDevice, K::kLineGone},
      {SerialStep::kWriteFile, EPIPE, kNetwork, K::kLineGone},
      {SerialStep::kWriteFile, ECONNRESET, kNetwork, K::kLineGone},
      {SerialStep::kWriteFile, ETIMEDOUT, kNetwork, K::kStalled},
      {SerialStep::kWriteFile, EBADF, kDevice, K::kOther},
      {SerialStep::kWriteFile, -1, kDevice, K::kOther},
      {SerialStep::kPortNotOpen, -1, kDevice, K::kOther},
  };
  // The failure message names the step, code and medium of the mismatched case.
  for (const auto& c : cases) {
    EXPECT_EQ(SerialErrorKindOf(c.step, c.code, c.medium), c.kind)
        << c.step << " " << c.code << (c.medium == kNetwork ? " network" : " device");
  }
  // The exception takes the device's kind unless told it came from a network line.
  EXPECT_EQ(SerialPortError(SerialStep::kOpen, ENXIO).Kind(), K::kMissing);
  // OnNetwork gives an error whose kind is derived again for the network medium, turning ENXIO at
  // open from kMissing into kHostUnknown.
  EXPECT_EQ(SerialPortError(SerialStep::kOpen, ENXIO).OnNetwork().Kind(), K::kHostUnknown);
}

}  // namespace
