#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

class StoredNames;

// One step of a send: a frame, or a pause.
struct SendStep {
  std::string frame;  // the 8 bytes; empty for a pause
  int waitMs = 0;     // the pause, for a step without a frame
  QString what;       // the step as the operator reads it: "channel 3", "key 37 on channel 3"
};

// Actions that cannot be carried out; what() says why, in UTF-8.
class ActionError : public std::runtime_error {
 public:
  // Usage: not an action, or a number out of range. Name: an unknown or ambiguous name.
  enum class Kind { Usage, Name };
  // Builds the error of kind with its message.
  ActionError(Kind kind, const QString& message)
      : std::runtime_error(message.toStdString()), kind_(kind) {}
  // Returns what kind of error it is.
  Kind GetKind() const noexcept { return kind_; }

 private:
  Kind kind_;
};

// Returns the steps for the action words ("channel", "3", "key", "电源", "wait", "100"): channel
// N|NAME, key N|NAME and wait MS, in order. A number is always a number. Channel names are those
// stored; a key name is looked up among the key names of the channel of the last channel action
// before it, and needs one. Throws ActionError, before any step is taken.
std::vector<SendStep> PlanSteps(const QStringList& words, const StoredNames& names);
