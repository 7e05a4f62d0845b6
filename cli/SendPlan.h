#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class SendNames;

// One step of a send: a frame, or a pause.
struct SendStep {
  std::string frame;  // the 8 bytes; empty for a pause
  int waitMs = 0;     // the pause, for a step without a frame
  std::string what;   // the step as the operator reads it: "channel 3", "key 37"
};

// Actions that cannot be carried out; what() says why, in UTF-8.
class ActionError : public std::runtime_error {
 public:
  // Usage: not an action, or a number out of range. Name: an unknown or ambiguous name.
  enum class Kind { Usage, Name };
  // Builds the error of kind with its message.
  ActionError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  // Returns what kind of error it is.
  Kind GetKind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// Returns the steps for the action words ("channel", "3", "key", "电源", "wait", "100"): channel
// N|NAME, key N|NAME and wait MS, in order. A number is always a number; names() is asked only
// for a word that is none, a key name with the channel of the last channel action before it.
// Throws ActionError, before any step is taken, and what names() throws.
std::vector<SendStep> PlanSteps(const std::vector<std::string>& words,
                                const std::function<const SendNames&()>& names);
