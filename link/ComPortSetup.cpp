/*
 * Builds the RFC 2217 requests that set the line to 9600 baud, 8 data bits, no parity, one stop
 * bit, no flow control and DTR and RTS off, then checks the server's answers. Each answer goes to
 * Take as its command byte followed by its value. Take marks each setting as confirmed and makes
 * any mismatch a lasting wrong state, and GetState reports from those flags. AskSpeed and
 * AnswersSpeed form a query of the speed in use and the test for its answer.
 */
#include "link/private/ComPortSetup.h"

#include "link/private/TelnetSession.h"

#include <cstdint>

namespace {

// Client commands of RFC 2217; the server answers with the command + 100.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
// The SET-BAUDRATE answer is therefore 101 and the SET-CONTROL answer 105.
constexpr std::uint8_t kAnswer = 100;

constexpr std::uint32_t kBaud = 9600;
constexpr char kEightBits = 8;
constexpr char kNoParity = 1;
constexpr char kOneStopBit = 1;
// SET-CONTROL values: outbound flow control 1..3, DTR 7..9, RTS 10..12.
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kLastFlowValue = 3;
// Value 7 asks for the DTR state and 10 for the RTS state; 8 and 11 switch them on, and 9 and 12
// switch them off.
constexpr std::uint8_t kAskDtr = 7;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kAskRts = 10;
constexpr std::uint8_t kRtsOff = 12;

std::string Byte(std::uint8_t value) {
  return std::string(1, static_cast<char>(value));
}

}  // namespace

std::string ComPortSetup::Requests() {
  // The speed goes big-endian in four bytes: 9600 = 0x2580 gives 00 00 25 80.
  const std::string baud = {char(kBaud >> 24), char((kBaud >> 16) & 0xFF),
                            char((kBaud >> 8) & 0xFF), char(kBaud & 0xFF)};
  return ComPortCommand(kSetControl, Byte(kDtrOff)) + ComPortCommand(kSetControl, Byte(kRtsOff)) +
         ComPortCommand(kSetBaudRate, baud) + ComPortCommand(kSetDataSize, Byte(kEightBits)) +
         ComPortCommand(kSetParity, Byte(kNoParity)) +
         ComPortCommand(kSetStopSize, Byte(kOneStopBit)) +
         ComPortCommand(kSetControl, Byte(kNoFlowControl));
}

std::string ComPortSetup::AskSpeed() {
  return ComPortCommand(kSetBaudRate, std::string(4, '\0'));  // speed 0: the one in use
}

// Only the command byte is checked, so an answer reporting any speed counts.
bool ComPortSetup::AnswersSpeed(std::string_view message) noexcept {
  return !message.empty() && static_cast<std::uint8_t>(message[0]) == kAnswer + kSetBaudRate;
}

void ComPortSetup::Take(std::string_view message) {
  if (message.empty())
    return;
  const auto command = static_cast<std::uint8_t>(message[0]);
  const std::string_view value = message.substr(1);
  // The setting counts as answered even when the value differs, so a wrong answer leaves a
  // confirmed flag and sets wrong_.
  const auto one = [&](char expected, bool& confirmed) {
    confirmed = true;
    if (value.size() != 1 || value[0] != expected)
      wrong_ = true;
  };
  switch (command) {
    case kAnswer + kSetBaudRate: {
      baud_ = true;
      std::uint32_t got = 0;
      // The bytes are rebuilt big-endian, so 00 00 25 80 gives 9600; an answer that is not four
      // bytes long is wrong whatever it adds up to.
      for (const char c : value)
        got = (got << 8) | static_cast<std::uint8_t>(c);
      if (value.size() != 4 || got != kBaud)
        wrong_ = true;
      break;
    }
    case kAnswer + kSetDataSize:
      one(kEightBits, dataBits_);
      break;
    case kAnswer + kSetParity:
      one(kNoParity, parity_);
      break;
    case kAnswer + kSetStopSize:
      one(kOneStopBit, stopBits_);
      break;
    case kAnswer + kSetControl: {
      if (value.size() != 1) {
        wrong_ = true;
        break;
      }
      const auto v = static_cast<std::uint8_t>(value[0]);
      // Values 1..3 answer outbound flow control and only 1 is accepted. DTR answers 8..9 and RTS
      // answers 11..12 are checked but set no confirmed flag, and any other control value is
      // ignored.
      if (v >= kNoFlowControl && v <= kLastFlowValue) {
        flow_ = true;
        wrong_ = wrong_ || v != kNoFlowControl;
      } else if (v > kAskDtr && v <= kDtrOff) {
        wrong_ = wrong_ || v != kDtrOff;  // 8: DTR on
      } else if (v > kAskRts && v <= kRtsOff) {
        wrong_ = wrong_ || v != kRtsOff;  // 11: RTS on
      }
      break;
    }
    default:
      break;  // signature, line and modem state notifications, flow control suspend/resume
  }
}

ComPortSetup::State ComPortSetup::GetState() const noexcept {
  // wrong_ outranks completion, and the state is kWaiting until all five confirmed flags are set.
  if (wrong_)
    return State::kWrong;
  return baud_ && dataBits_ && parity_ && stopBits_ && flow_ ? State::kDone : State::kWaiting;
}
