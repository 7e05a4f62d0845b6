/*
 * Tracks one held key per channel through its timing fields. Start marks a frame as out, TakeDue
 * hands out frames at each due time, FrameEnded clears the mark, and Stop clears the hold; hold
 * numbers keep the end of a stale frame from touching a newer hold.
 */
#include "lirc/LircHolds.h"

std::optional<unsigned> LircHolds::Start(int channel, int key, Clock::time_point now,
                                         std::string& reason) {
  Hold& hold = holds_[channel - 1];
  // Only a repeating hold blocks a new one; a hold stopped by its bound or by a failure is simply
  // replaced.
  if (hold.repeating) {
    reason = "already repeating";
    return std::nullopt;
  }
  hold = Hold{key, ++lastId_, true, true, now + bound_, now + interval_};
  return hold.id;
}

std::string LircHolds::Stop(int channel, int key) {
  Hold& hold = holds_[channel - 1];
  if (hold.key == 0) {
    return "not repeating";
  }
  if (hold.key != key) {
    return "specified code does not match";
  }
  hold = Hold{};
  return {};
}

bool LircHolds::Repeating(int channel) const {
  return holds_[channel - 1].repeating;
}

std::vector<LircHolds::Due> LircHolds::TakeDue(Clock::time_point now) {
  std::vector<Due> due;
  for (int c = 1; c <= kLircChannels; ++c) {
    Hold& hold = holds_[c - 1];
    if (!hold.repeating || now < hold.next) {
      continue;
    }
    // Past the bound the key stays held, and Stop still accepts it, but no more frames are sent.
    if (hold.next >= hold.end) {
      hold.repeating = false;
      continue;
    }
    // A late frame is not made up for with a burst: the next comes one interval after this one.
    hold.next += interval_;
    // Example: interval 115 ms, next due at 1000 and now 1300: next becomes 1115, which is still
    // past, so it is set to 1415.
    if (hold.next <= now) {
      hold.next = now + interval_;
    }
    // The turn is used up even while a frame is out, so a slow frame costs repeats rather than
    // delaying them.
    if (hold.frameOut) {
      continue;
    }
    hold.frameOut = true;
    due.push_back({c, hold.key, hold.id});
  }
  return due;
}

void LircHolds::FrameEnded(int channel, unsigned hold, bool failed) {
  Hold& held = holds_[channel - 1];
  if (held.id != hold || held.key == 0) {
    return;
  }
  held.frameOut = false;
  if (failed) {
    held.repeating = false;
  }
}

std::optional<LircHolds::Clock::time_point> LircHolds::NextDue() const {
  std::optional<Clock::time_point> next;
  for (const Hold& hold : holds_) {
    if (hold.repeating && (!next || hold.next < *next)) {
      next = hold.next;
    }
  }
  return next;
}
