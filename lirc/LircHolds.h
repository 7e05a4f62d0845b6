#pragma once

#include "lirc/LircNames.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Keys held down by SEND_START until SEND_STOP: one per channel, repeated every interval, and never
// longer than the bound. Knows the time only as given.
class LircHolds {
 public:
  using Clock = std::chrono::steady_clock;

  // A held key whose next frame is due.
  struct Due {
    int channel;
    int key;
    unsigned hold;  // tells this hold's frames from those of an earlier hold of the channel
  };

  // Holds repeated every interval for at most bound. Never throws.
  LircHolds(std::chrono::milliseconds interval, std::chrono::milliseconds bound)
      : interval_(interval), bound_(bound) {}

  // Holds key on channel from now on; its first frame is the caller's (out until FrameEnded()),
  // the next due one interval on. Returns the hold's number for FrameEnded(), or nothing and
  // lircd's reason in reason when the channel holds a key already.
  std::optional<unsigned> Start(int channel, int key, Clock::time_point now, std::string& reason);
  // Lets go of key on channel (also when the bound or a failed frame ended its hold). Returns an
  // empty text, or lircd's reason when the channel holds no key or another one.
  std::string Stop(int channel, int key);
  // Returns whether channel has a key held and still repeating. Never throws.
  bool Repeating(int channel) const;

  // Returns the holds whose frame is due at now, each at most once, and plans their next frame one
  // interval on; a hold whose bound has passed stops repeating. A hold whose previous frame has not
  // ended is passed over. Never throws but for lack of memory.
  std::vector<Due> TakeDue(Clock::time_point now);
  // Records that a frame of hold on channel has ended; a failed one ends the hold's repeating.
  // Frames of a hold that has been let go count for nothing. Never throws.
  void FrameEnded(int channel, unsigned hold, bool failed);
  // Returns when TakeDue() has work next; nothing while no hold repeats. Never throws.
  std::optional<Clock::time_point> NextDue() const;

 private:
  struct Hold {
    int key = 0;  // 0: none
    unsigned id = 0;
    bool repeating = false;
    bool frameOut = false;
    Clock::time_point end;
    Clock::time_point next;
  };
  std::chrono::milliseconds interval_;
  std::chrono::milliseconds bound_;
  std::array<Hold, kLircChannels> holds_{};
  unsigned lastId_ = 0;
};
