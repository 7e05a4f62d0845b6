#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

// Who asked for a frame: the operator at the window, or a client of a front end.
enum class FrameOrigin { kOperator, kClient };

// One command frame the program sent or tried to send, with what became of it.
struct SentFrame {
  // What the line did with the frame.
  enum class Outcome {
    kSent,      // written whole
    kNotTaken,  // cut short: the controller took nothing within the write's time limit
    kLineGone,  // the line has gone away (adapter unplugged, other end closed)
    kFailed,    // the system failed the write for another reason
    kNotOpen,   // the port was closed; nothing was written
  };

  // Milliseconds since the epoch when the frame was sent.
  qint64 time = 0;
  QString port;
  // Channel index 0..7, -1 while none is selected.
  int channel = -1;
  QString channelName;
  // Key number 1..100; 0 for a channel-select frame.
  int key = 0;
  QString keyName;
  std::array<std::uint8_t, 8> bytes{};
  // Who asked for it.
  FrameOrigin origin = FrameOrigin::kOperator;
  // The client that asked, as its server names it ("lirc unix#3"); empty for the operator.
  QString client;
  Outcome outcome = Outcome::kSent;
};

// Returns the first eight of bytes as a frame's bytes, zeros after a shorter string. Never throws.
std::array<std::uint8_t, 8> FrameBytes(std::string_view bytes) noexcept;

// Returns the frame's bytes as upper-case hex pairs separated by blanks ("3E 25 01 ... 0D").
// Never throws but for lack of memory.
QString FrameHexText(const SentFrame& frame);

// Returns the frame's time as local time of day with milliseconds ("14:03:05.120"). Never throws
// but for lack of memory.
QString FrameTimeText(const SentFrame& frame);

// Returns what the frame did, in the operator's words ("选择通道" or "按键37"). Never throws but
// for lack of memory.
QString FrameKeyText(const SentFrame& frame);

// Returns who asked for the frame, in the operator's words: "操作员", or the client as its server
// names it ("lirc unix#3"). Never throws but for lack of memory.
QString FrameOriginText(const SentFrame& frame);

// Returns the outcome in the operator's words ("已发送", "控制器未接收：发送超时", ...). Never
// throws but for lack of memory.
QString OutcomeText(SentFrame::Outcome outcome);
