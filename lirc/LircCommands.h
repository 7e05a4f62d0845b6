#pragma once

#include "lirc/LircHolds.h"
#include "lirc/LircReply.h"
#include "lirc/LircTarget.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How commands are carried out.
struct LircOptions {
  // From one key frame to the next of a held key or of a send with repeats: a little over the
  // repeat period of the common IR protocols (NEC 108 ms, RC-5 114 ms), so that a box sees a held
  // key, and long enough for the controller to send one whole code before the next frame.
  std::chrono::milliseconds interval{115};
  // How long SEND_START holds a key at most when no SEND_STOP comes.
  std::chrono::milliseconds holdBound{30000};
  // The text VERSION answers.
  std::string version = "0.10.1";
};

// Frames the server should send for a command or a held key.
struct LircFrames {
  LircKeySend send;
  std::optional<unsigned> hold;  // the hold these frames belong to, if any
};

// What one request line comes to: an answer now, or frames to send and an answer from Finish().
struct LircStep {
  LircReply reply;
  std::optional<LircFrames> frames;
};

// The commands of the lircd socket protocol over a target: parsing, name lookup, the repeats of
// held keys. Not thread-safe: one server thread calls it.
class LircCommands {
 public:
  using Clock = LircHolds::Clock;

  // Commands on target's names and controller, as options say. Never throws.
  LircCommands(LircTarget& target, LircOptions options);

  // Returns what line (a request without its "\n") comes to at now, origin being who sent it. Never
  // throws but for lack of memory.
  LircStep Handle(std::string_view line, const std::string& origin, Clock::time_point now);
  // Returns the answer to step once its frames have ended with failure (empty: all out). Never
  // throws but for lack of memory.
  LircReply Finish(const LircStep& step, const std::string& failure);

  // Returns the frames of held keys due at now. Never throws but for lack of memory.
  std::vector<LircFrames> TakeDueFrames(Clock::time_point now);
  // Records the end of a held key's frames (failure empty: sent). Never throws.
  void HeldFramesEnded(const LircFrames& frames, const std::string& failure);
  // Returns when TakeDueFrames() has work next; nothing while no key is held. Never throws.
  std::optional<Clock::time_point> NextDue() const { return holds_.NextDue(); }

  // Returns how many repeats a SEND_ONCE may ask for: as many as fit into the hold bound.
  int MaxRepeats() const;

 private:
  struct Target {
    int channel = 0;
    int key = 0;
  };
  // Looks up words[0] as a remote and words[1] as one of its codes, needing `needed` of them;
  // returns nothing and sets error when they do not resolve.
  std::optional<Target> Resolve(const std::vector<std::string>& words, std::size_t needed,
                                LircReply& error);
  LircStep Send(const std::vector<std::string>& words, const std::string& origin);
  LircStep Start(const std::vector<std::string>& words, const std::string& origin,
                 Clock::time_point now);
  LircReply Stop(const std::vector<std::string>& words);
  LircReply List(const std::vector<std::string>& words);

  LircTarget& target_;
  LircOptions options_;
  LircHolds holds_;
  std::array<std::string, kLircChannels> holdOrigins_;  // who holds each channel's key
};
