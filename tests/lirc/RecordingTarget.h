#pragma once

#include "lirc/LircTarget.h"

#include <vector>

// A target with names set by the test that records the sends asked of it and leaves them open.
class RecordingTarget : public LircTarget {
 public:
  LircChannelNames channels;
  std::array<LircKeyNames, kLircChannels> keys;
  std::vector<LircKeySend> sends;

  LircChannelNames ChannelNames() override { return channels; }
  LircKeyNames KeyNames(int c) override { return keys[c - 1]; }
  void Send(const LircKeySend& send, LircSendDone) override { sends.push_back(send); }
};
