/*
 * Speaks the Telnet side of a connection byte by byte. Take runs a parser whose position is kept
 * in parse_, so a command split across reads resumes where it stopped. Option commands go to
 * TakeOption, which tracks each option in us_ (our side) or him_ (the server's) through kNo, kYes,
 * kWantYes and kWantNo, and returns the replies to send. COM-PORT-OPTION subnegotiations are
 * collected for TakeComPortMessages. Outbound data goes through Encode, and EncodedProgress maps a
 * count of encoded bytes sent back onto the original data.
 */
#include "link/private/TelnetSession.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;
constexpr char kCr = '\r';
constexpr char kNul = '\0';
// A subnegotiation longer than this is no message of ours (the longest is a signature text).
constexpr std::size_t kMaxSubnegotiation = 256;

// Builds the three bytes IAC, verb, option.
std::string Command(std::uint8_t verb, std::uint8_t option) {
  return {char(kIac), char(verb), char(option)};
}

// Doubles each byte 255 so the receiver reads it as data, not as IAC. Unlike Encode, it never adds
// a NUL after CR.
void AppendEscaped(std::string& out, std::string_view data) {
  for (const char c : data) {
    out.push_back(c);
    if (static_cast<std::uint8_t>(c) == kIac)
      out.push_back(c);
  }
}

}  // namespace

// Marking the three requests kWantYes makes the server's WILL or DO count as an answer, which
// needs no reply, instead of as a fresh offer.
std::string TelnetSession::Start() {
  us_[kBinary] = State::kWantYes;
  him_[kBinary] = State::kWantYes;
  us_[kComPort] = State::kWantYes;
  return Command(kWill, kBinary) + Command(kDo, kBinary) + Command(kWill, kComPort);
}

// True once no option on either side still waits for an answer to a request.
bool TelnetSession::Settled() const noexcept {
  const auto waiting = [](State s) { return s == State::kWantYes || s == State::kWantNo; };
  return std::none_of(us_.begin(), us_.end(), waiting) &&
         std::none_of(him_.begin(), him_.end(), waiting);
}

// Data bytes are dropped; only commands change state, and the replies they call for are returned
// for sending.
std::string TelnetSession::Take(std::string_view inbound) {
  std::string replies;
  for (const char c : inbound) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (parse_) {
      case Parse::kData:
        if (byte == kIac)
          parse_ = Parse::kCommand;
        break;  // data from the controller is never read
      case Parse::kCommand:
        if (byte == kWill || byte == kWont || byte == kDo || byte == kDont) {
          verb_ = byte;
          parse_ = Parse::kOption;
        } else if (byte == kSb) {
          sub_.clear();
          subOverflow_ = false;
          parse_ = Parse::kSub;
        } else {
          parse_ = Parse::kData;  // IAC IAC (a data byte) or a command without option
        }
        break;
      case Parse::kOption:
        TakeOption(verb_, byte, replies);
        parse_ = Parse::kData;
        break;
      case Parse::kSub:
        if (byte == kIac) {
          parse_ = Parse::kSubCommand;
        } else if (sub_.size() < kMaxSubnegotiation) {
          sub_.push_back(c);
        } else {
          subOverflow_ = true;
        }
        break;
      case Parse::kSubCommand:
        // Inside a subnegotiation, IAC IAC stands for one data byte 255.
        if (byte == kIac) {
          if (sub_.size() < kMaxSubnegotiation)
            sub_.push_back(c);
          parse_ = Parse::kSub;
        } else {
          // IAC SE ends it; anything else after IAC ends it too (a server that forgot SE).
          EndSubnegotiation();
          parse_ = Parse::kData;
        }
        break;
    }
  }
  return replies;
}

// Keeps a message only if keeping is on, the list is under kMaxComPortMessages, nothing
// overflowed, and sub_ holds at least the option byte plus a command byte for kComPort. The option
// byte is stripped, so a kept message starts with its command byte.
void TelnetSession::EndSubnegotiation() {
  if (keepComPortMessages_ && comPortMessages_.size() < kMaxComPortMessages && !subOverflow_ &&
      sub_.size() >= 2 && static_cast<std::uint8_t>(sub_[0]) == kComPort)
    comPortMessages_.push_back(sub_.substr(1));
  sub_.clear();
}

// WILL and WONT speak of the server's side and are answered with DO or DONT. DO and DONT speak of
// ours and are answered with WILL or WONT.
void TelnetSession::TakeOption(std::uint8_t verb, std::uint8_t option, std::string& replies) {
  // What we agree to: binary and COM-PORT-OPTION on our side (we never send go-aheads, so
  // suppressing them costs nothing), binary and no go-aheads on the server's.
  const bool asServer = verb == kWill || verb == kWont;
  State& state = asServer ? him_[option] : us_[option];
  const bool wanted = asServer
                          ? (option == kBinary || option == kSuppressGoAhead)
                          : (option == kBinary || option == kComPort || option == kSuppressGoAhead);
  const std::uint8_t yes = asServer ? kDo : kWill;
  const std::uint8_t no = asServer ? kDont : kWont;
  const bool enable = verb == kWill || verb == kDo;

  if (enable) {
    switch (state) {
      // Only a change from kNo is answered. A repeated WILL or DO in kYes gets no reply, which
      // keeps the two sides from echoing each other endlessly.
      case State::kNo:
        if (wanted) {
          state = State::kYes;
          replies += Command(yes, option);
        } else {
          replies += Command(no, option);
        }
        break;
      case State::kYes:
        break;
      case State::kWantYes:
        state = State::kYes;  // the answer to our request
        break;
      case State::kWantNo:
        state = State::kNo;  // it answered our refusal with an offer: leave it off
        break;
    }
    return;
  }
  switch (state) {
    case State::kNo:
      break;
    // Turning off an enabled option must be acknowledged. In the two waiting states the refusal is
    // itself the answer, so no reply is sent.
    case State::kYes:
      state = State::kNo;
      replies += Command(no, option);
      break;
    case State::kWantYes:
    case State::kWantNo:
      state = State::kNo;
      break;
  }
  // Any DONT for COM-PORT-OPTION is recorded, whatever the previous state.
  if (!asServer && option == kComPort)
    comPortRefused_ = true;
}

std::vector<std::string> TelnetSession::TakeComPortMessages() {
  return std::exchange(comPortMessages_, {});
}

// Swapping with an empty vector also frees capacity, which clear would keep.
void TelnetSession::KeepComPortMessages(bool keep) noexcept {
  keepComPortMessages_ = keep;
  if (!keep)
    std::vector<std::string>().swap(comPortMessages_);
}

// Example: "a\r" gives a, CR, NUL when not binary and a, CR when binary; 255 always gives 255,
// 255.
std::string TelnetSession::Encode(std::string_view data, bool binary) {
  std::string out;
  out.reserve(data.size() + 8);
  for (const char c : data) {
    out.push_back(c);
    if (static_cast<std::uint8_t>(c) == kIac)
      out.push_back(c);
    else if (c == kCr && !binary)
      out.push_back(kNul);
  }
  return out;
}

// Counts the data bytes whose encoding had begun within sent, and owed is how much of the last
// one's encoding is still unsent. Example: data 255 then 'b' with sent 1. The first byte makes end
// 2 and bytes 1, then the loop stops because 2 >= 1, giving owed 2 - 1 = 1.
TelnetSession::Progress TelnetSession::EncodedProgress(std::string_view data, std::size_t sent,
                                                       bool binary) {
  Progress progress;
  std::size_t end = 0;
  for (const char c : data) {
    if (end >= sent)
      break;
    end += (static_cast<std::uint8_t>(c) == kIac || (c == kCr && !binary)) ? 2 : 1;
    ++progress.bytes;
  }
  progress.owed = end > sent ? end - sent : 0;
  return progress;
}

// Frames IAC SB, option, command, value, IAC SE. The command and value are escaped; the option
// byte is not.
std::string ComPortCommand(std::uint8_t command, std::string_view value) {
  std::string out = {char(kIac), char(kSb), char(TelnetSession::kComPort)};
  AppendEscaped(out, std::string_view(reinterpret_cast<const char*>(&command), 1));
  AppendEscaped(out, value);
  out += {char(kIac), char(kSe)};
  return out;
}
