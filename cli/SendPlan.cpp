/*
 * Turns action words into a list of frames and pauses, checking every word before anything is
 * sent. PlanSteps takes each action's argument as a number when it is all digits and otherwise as
 * a stored name. It calls names() only for a name, so the names source is reached only for a run
 * that names something. The channel of the last channel action is remembered for looking up key
 * names.
 */
#include "cli/SendPlan.h"

#include "cli/SendNames.h"
#include "link/Frames.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr int kChannels = 8;
constexpr int kKeys = 100;

// Returns word as a number when it is all ASCII digits; none otherwise (also on overflow: -1).
std::optional<long long> NumberIn(const std::string& word) {
  // A sign or any other non-digit makes the word a name, not a number: "-3" and "+3" go to the
  // names.
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // An all-digit word too large for long long comes back as -1, which each caller's range check
  // then refuses.
  return error == std::errc() ? value : -1;
}

[[noreturn]] void Refuse(ActionError::Kind kind, const std::string& message) {
  throw ActionError(kind, message);
}

// The word after the action word, or a refusal naming what is missing.
const std::string& Argument(const std::vector<std::string>& words, std::size_t i,
                            const std::string& action, const char* wanted) {
  if (i >= words.size())
    Refuse(ActionError::Kind::Usage, "'" + action + "' needs " + wanted);
  return words[i];
}

// Returns the number the name stood for, or refuses with why not.
int NumberOrRefuse(const NamedNumber& named) {
  // A number of 0 is how SendNames marks a refusal, so its refusal text becomes the Name error.
  if (named.number == 0)
    Refuse(ActionError::Kind::Name, named.refusal);
  return named.number;
}

}  // namespace

std::vector<SendStep> PlanSteps(const std::vector<std::string>& words,
                                const std::function<const SendNames&()>& names) {
  std::vector<SendStep> steps;
  int channel = 0;  // the channel of the last channel action; none yet
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& action = words[i];
    if (action == "channel") {
      const std::string& word = Argument(words, ++i, action, "a channel number or name");
      const std::optional<long long> number = NumberIn(word);
      if (number && (*number < 1 || *number > kChannels))
        Refuse(ActionError::Kind::Usage, "channel " + word + ": channels are 1 to 8");
      channel = number ? int(*number) : NumberOrRefuse(names().ChannelNamed(word));
      // The channel is kept 1-based, but the frame is built from it 0-based: channel 3 passes 2.
      steps.push_back({ChannelSelectFrame(channel - 1), 0, "channel " + std::to_string(channel)});
    } else if (action == "key") {
      const std::string& word = Argument(words, ++i, action, "a key number or name");
      const std::optional<long long> number = NumberIn(word);
      if (number && (*number < 1 || *number > kKeys))
        Refuse(ActionError::Kind::Usage, "key " + word + ": keys are 1 to 100");
      // With no channel action earlier, channel is still 0 and KeyNamed refuses the name; a key
      // number needs no channel.
      const int n = number ? int(*number) : NumberOrRefuse(names().KeyNamed(channel, word));
      steps.push_back({KeyFrame(std::uint8_t(n)), 0, "key " + std::to_string(n)});
    } else if (action == "wait") {
      const std::string& word = Argument(words, ++i, action, "milliseconds");
      const std::optional<long long> ms = NumberIn(word);
      if (!ms || *ms < 0 || *ms > std::numeric_limits<int>::max())
        Refuse(ActionError::Kind::Usage, "wait " + word + ": give milliseconds, 0 to " +
                                             std::to_string(std::numeric_limits<int>::max()));
      // A pause step has an empty frame; "wait 0" still makes a step.
      steps.push_back({std::string(), int(*ms), "wait " + std::to_string(*ms)});
    } else {
      Refuse(ActionError::Kind::Usage,
             "'" + action + "' is not an action: channel N|NAME, key N|NAME or wait MS");
    }
  }
  return steps;
}
