#pragma once

#include "lirc/LircTarget.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A controller behind the target interface: one thread sends the frames of one send after the
// other, a channel-select frame only when the channel changes, each key frame after the last by the
// send's interval. Records what went out.
class FakeController : public LircTarget {
 public:
  // A frame as the controller received it.
  struct Frame {
    bool select;  // a channel-select frame, else a key frame
    int channel;  // the channel selected, or the one the key frame went to
    int key;      // 0 for a channel-select frame
    std::string origin;
  };

  FakeController();
  ~FakeController() override;

  LircChannelNames channels;
  std::array<LircKeyNames, kLircChannels> keys;

  LircChannelNames ChannelNames() override { return channels; }
  LircKeyNames KeyNames(int c) override { return keys[c - 1]; }
  void Send(const LircKeySend& send, LircSendDone done) override;

  // Makes the sends from now on fail with reason (none when empty).
  void FailWith(std::string reason);
  // Makes sends wait before their first frame until Release(), as a busy line would.
  void Hold();
  // Lets the sends go on.
  void Release();
  // Returns the frames so far.
  std::vector<Frame> Frames();
  // Waits (at most 20 s) until count key frames have gone out; returns the frames then.
  std::vector<Frame> WaitForKeyFrames(std::size_t count);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<LircKeySend, LircSendDone>> queue_;
  std::vector<Frame> frames_;
  std::string failure_;
  bool held_ = false;
  int channel_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

// Returns how many key frames frames holds.
std::size_t KeyFrameCount(const std::vector<FakeController::Frame>& frames);
