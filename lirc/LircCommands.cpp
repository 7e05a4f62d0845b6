/*
 * Carries out lircd socket requests. Handle splits a line, resolves its remote and code through
 * Resolve, and either answers at once or returns frames for the server to send; Finish then turns
 * the outcome of those frames into the reply. SEND_START registers a hold in holds_ and records
 * who sent it, after which TakeDueFrames hands out the hold's repeats and HeldFramesEnded reports
 * each one's end. A hold gets no next frame until the end of its previous frame is reported.
 */
#include "lirc/LircCommands.h"

#include "lirc/private/LircRequest.h"

namespace {

std::string Quoted(const std::string& word) {
  return "\"" + word + "\"";
}

}  // namespace

LircCommands::LircCommands(LircTarget& target, LircOptions options)
    : target_(target),
      options_(std::move(options)),
      holds_(options_.interval, options_.holdBound) {}

// Integer division: with the default options, 30000 ms / 115 ms is 260.86, so a SEND_ONCE may ask
// for 260 repeats.
int LircCommands::MaxRepeats() const {
  return static_cast<int>(options_.holdBound / options_.interval);
}

LircStep LircCommands::Handle(std::string_view line, const std::string& origin,
                              Clock::time_point now) {
  const LircRequest request = SplitRequest(line);
  const std::string& d = request.directive;
  // An empty directive is reported as a bad packet rather than as an unknown directive.
  if (d.empty()) {
    return {LircReply::Error("bad send packet"), std::nullopt};
  }
  if (d == "SEND_ONCE") {
    return Send(request.words, origin);
  }
  if (d == "SEND_START") {
    return Start(request.words, origin, now);
  }
  if (d == "SEND_STOP") {
    return {Stop(request.words), std::nullopt};
  }
  if (d == "LIST") {
    return {List(request.words), std::nullopt};
  }
  if (d == "VERSION") {
    return {LircReply::Data({options_.version}), std::nullopt};
  }
  if (d == "SET_TRANSMITTERS" || d == "SIMULATE" || d == "SET_INPUTLOG" || d == "DRV_OPTION") {
    return {LircReply::Error("not supported: " + Quoted(d)), std::nullopt};
  }
  // The directive is quoted as it was sent, not in the form it is compared in.
  return {LircReply::Error("unknown directive: " + Quoted(request.directiveAsSent)), std::nullopt};
}

std::optional<LircCommands::Target> LircCommands::Resolve(const std::vector<std::string>& words,
                                                          std::size_t needed, LircReply& error) {
  // With no words, as for LIST alone, the target stays at channel 0 and key 0, which only List
  // accepts.
  Target found;
  if (!words.empty()) {
    found.channel = ResolveRemote(words[0], target_.ChannelNames());
    if (found.channel == 0) {
      error = LircReply::Error("unknown remote: " + Quoted(words[0]));
      return std::nullopt;
    }
  }
  // The code is looked up only among the resolved remote's key names. Names are checked before the
  // count, so words {"tv"} needing 2 give "code missing" when "tv" resolves and "unknown remote"
  // when it does not.
  if (words.size() >= 2) {
    found.key = ResolveCode(words[1], target_.KeyNames(found.channel));
    if (found.key == 0) {
      error = LircReply::Error("unknown command: " + Quoted(words[1]));
      return std::nullopt;
    }
  }
  if (words.size() < needed) {
    error = LircReply::Error(words.empty() ? "remote missing" : "code missing");
    return std::nullopt;
  }
  return found;
}

LircStep LircCommands::Send(const std::vector<std::string>& words, const std::string& origin) {
  LircReply error;
  const std::optional<Target> target = Resolve(words, 2, error);
  if (!target) {
    return {error, std::nullopt};
  }
  int repeats = 0;
  if (words.size() >= 3) {
    const std::string& count = words[2];
    if (count.find_first_not_of("0123456789") != std::string::npos) {
      return {LircReply::Error("bad send packet (reps/eol)"), std::nullopt};
    }
    // Counts the significant digits: "0007" has 1, while "0" and "000" have 0. More than 9 is
    // rejected before std::stoi, which could overflow int, and leading zeros alone never make a
    // count too long.
    const std::size_t digits = count.find_first_not_of('0') == std::string::npos
                                   ? 0
                                   : count.size() - count.find_first_not_of('0');
    if (digits > 9 || std::stoi(count) > MaxRepeats()) {
      return {LircReply::Error("too many repeats: " + Quoted(count) + " > " +
                               Quoted(std::to_string(MaxRepeats()))),
              std::nullopt};
    }
    repeats = std::stoi(count);
  }
  if (words.size() > 3) {
    return {LircReply::Error("bad send packet (trailing ws)"), std::nullopt};
  }
  // A SEND_ONCE is refused only while the channel's hold is still repeating; a hold ended by its
  // bound or by a failed frame no longer blocks it.
  if (holds_.Repeating(target->channel)) {
    return {LircReply::Error("busy: repeating"), std::nullopt};
  }
  // The frames number 1 + repeats, each one interval after the last, so "SEND_ONCE tv power 2"
  // sends 3.
  return {LircReply::Success(),
          LircFrames{{target->channel, target->key, 1 + repeats, options_.interval, origin},
                     std::nullopt}};
}

LircStep LircCommands::Start(const std::vector<std::string>& words, const std::string& origin,
                             Clock::time_point now) {
  LircReply error;
  const std::optional<Target> target = Resolve(words, 2, error);
  if (!target) {
    return {error, std::nullopt};
  }
  if (words.size() > 2) {
    return {LircReply::Error("bad send packet (trailing ws)"), std::nullopt};
  }
  std::string reason;
  // Fails with lircd's reason when the channel is already repeating. The hold's first frame goes
  // out with this step, and the hold number lets Finish report its end.
  const std::optional<unsigned> hold = holds_.Start(target->channel, target->key, now, reason);
  if (!hold) {
    return {LircReply::Error(reason), std::nullopt};
  }
  // Kept per channel so that the repeats made by TakeDueFrames carry the sender of SEND_START.
  holdOrigins_[target->channel - 1] = origin;
  return {LircReply::Success(),
          LircFrames{{target->channel, target->key, 1, options_.interval, origin}, hold}};
}

LircReply LircCommands::Stop(const std::vector<std::string>& words) {
  LircReply error;
  const std::optional<Target> target = Resolve(words, 2, error);
  if (!target) {
    return error;
  }
  if (words.size() > 2) {
    return LircReply::Error("bad send packet (trailing ws)");
  }
  const std::string reason = holds_.Stop(target->channel, target->key);
  return reason.empty() ? LircReply::Success() : LircReply::Error(reason);
}

LircReply LircCommands::List(const std::vector<std::string>& words) {
  LircReply error;
  const std::optional<Target> target = Resolve(words, 0, error);
  if (!target) {
    return error;
  }
  // LIST takes no words (all remotes), a remote (all its codes), or a remote and a code (that one
  // line).
  if (words.size() > 2) {
    return LircReply::Error("bad send packet (trailing ws)");
  }
  std::vector<std::string> lines;
  if (words.empty()) {
    const LircChannelNames names = target_.ChannelNames();
    for (int c = 1; c <= kLircChannels; ++c) {
      lines.push_back(RemoteName(c, names));
    }
    return LircReply::Data(std::move(lines));
  }
  const LircKeyNames names = target_.KeyNames(target->channel);
  if (words.size() == 2) {
    return LircReply::Data({CodeListLine(target->key, names)});
  }
  for (int n = 1; n <= kLircKeys; ++n) {
    lines.push_back(CodeListLine(n, names));
  }
  return LircReply::Data(std::move(lines));
}

LircReply LircCommands::Finish(const LircStep& step, const std::string& failure) {
  if (failure.empty()) {
    // Only SEND_START steps carry a hold; a SEND_ONCE needs no bookkeeping here.
    if (step.frames && step.frames->hold) {
      holds_.FrameEnded(step.frames->send.channel, *step.frames->hold, false);
    }
    return step.reply;
  }
  // A failed first frame ends the hold altogether, and letting go of the key frees the channel for
  // a new SEND_START. FrameEnded runs first because it ignores a hold that has already been let
  // go.
  if (step.frames && step.frames->hold) {
    holds_.FrameEnded(step.frames->send.channel, *step.frames->hold, true);
    holds_.Stop(step.frames->send.channel, step.frames->send.key);
  }
  return LircReply::Error("transmission failed: " + failure);
}

std::vector<LircFrames> LircCommands::TakeDueFrames(Clock::time_point now) {
  std::vector<LircFrames> frames;
  for (const LircHolds::Due& due : holds_.TakeDue(now)) {
    frames.push_back(
        {{due.channel, due.key, 1, options_.interval, holdOrigins_[due.channel - 1]}, due.hold});
  }
  return frames;
}

void LircCommands::HeldFramesEnded(const LircFrames& frames, const std::string& failure) {
  // Frames without a hold need no record. Any non-empty failure ends the hold's repeating, but its
  // key stays held until a Stop.
  if (frames.hold) {
    holds_.FrameEnded(frames.send.channel, *frames.hold, !failure.empty());
  }
}
