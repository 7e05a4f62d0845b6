#pragma once

#include "lirc/LircNames.h"

#include <chrono>
#include <functional>
#include <string>

// One command's frames for the controller.
struct LircKeySend {
  int channel = 1;                     // 1..8
  int key = 1;                         // 1..100
  int frames = 1;                      // key frames, 1 or more
  std::chrono::milliseconds interval;  // from one key frame to the next
  std::string origin;  // who asked, for the operator: "lirc unix#3", "lirc 127.0.0.1:4711"
};

// Called once a send has ended: failure is empty when every frame went out, else why not (UTF-8,
// one line).
using LircSendDone = std::function<void(std::string failure)>;

// What the lircd server drives: the controller and the stored names, as the program that serves
// the socket has them.
class LircTarget {
 public:
  virtual ~LircTarget() = default;

  // Returns the stored names of channels 1..8. Called on the server's thread for each LIST and name
  // lookup: must return promptly. Never throws.
  virtual LircChannelNames ChannelNames() = 0;
  // Returns the stored names of keys 1..100 on channel c (1..8). Same terms as ChannelNames().
  virtual LircKeyNames KeyNames(int c) = 0;
  // Starts send: the channel-select frame when the controller is not on send.channel, then
  // send.frames key frames send.interval apart, with no other frame in between. Returns at once;
  // calls done exactly once, from any thread, when the frames are out or have failed. Never
  // throws.
  virtual void Send(const LircKeySend& send, LircSendDone done) = 0;
};
