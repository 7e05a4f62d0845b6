#pragma once

#include "link/FrameDecoder.h"

#include <QString>

class StoredNames;

// What the controller did with a frame, in the operator's words.
struct FrameAccount {
  DecodedFrame frame;
  int channel = 0;      // the channel selected or acted on; 0 when none is known
  QString channelName;  // that channel's stored name; empty when none
  QString keyName;      // a key frame's key name on that channel; empty when none
  QString words;  // "选择通道 3（客厅）", "通道 3 按键 37（电源）", "无效字节"
};

// The controller as the program sees it: it keeps the channel of the last channel-select frame,
// and a key frame acts on that channel. Names are read at each frame.
class SimulatedController {
 public:
  // A controller with no channel selected yet; names must outlive it. Never throws.
  explicit SimulatedController(const StoredNames& names) : names_(names) {}

  // Returns what the controller does with frame, taking the channel of a channel-select frame.
  // Never throws but for lack of memory.
  FrameAccount Take(const DecodedFrame& frame);

 private:
  const StoredNames& names_;
  int channel_ = 0;
};
