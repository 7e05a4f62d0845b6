#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Our side of a Telnet connection that carries a serial line: binary both ways and the
// COM-PORT-OPTION (RFC 2217) asked for, every other option refused, received data dropped (the
// program never reads the controller). Options are negotiated without loops (RFC 1143): a
// request is answered once, an answer to our own request is not answered again. Pure protocol:
// it sends nothing itself and is not thread-safe.
class TelnetSession {
 public:
  static constexpr std::uint8_t kBinary = 0;
  static constexpr std::uint8_t kSuppressGoAhead = 3;
  static constexpr std::uint8_t kComPort = 44;

  // Returns our opening requests: WILL and DO BINARY, WILL COM-PORT-OPTION. Never throws but for
  // lack of memory.
  std::string Start();

  // The most COM-PORT-OPTION messages kept between two TakeComPortMessages; more than one read of
  // 4096 bytes can hold.
  static constexpr std::size_t kMaxComPortMessages = 1024;

  // Takes bytes from the server; returns what to send back (answers to its requests). Data is
  // dropped; each COM-PORT-OPTION subnegotiation (command byte and value, IAC IAC undone) is kept
  // for TakeComPortMessages while keeping is on, up to kMaxComPortMessages. Never throws but for
  // lack of memory.
  std::string Take(std::string_view inbound);

  // Returns the COM-PORT-OPTION messages kept since the last call, oldest first.
  std::vector<std::string> TakeComPortMessages();
  // Turns keeping COM-PORT-OPTION messages on (as at first) or off, dropping those kept when off:
  // once the line is set, nothing reads them. Never throws.
  void KeepComPortMessages(bool keep) noexcept;

  // Returns data as it goes on the connection: 0xFF doubled, and CR followed by NUL when not
  // binary (SendsBinary at the time). Never throws but for lack of memory.
  static std::string Encode(std::string_view data, bool binary);

  // How far data went when the first sent bytes of its encoding left: the data bytes whose
  // encoding started, and how many bytes of the last one's encoding are still owed (0 or 1).
  struct Progress {
    std::size_t bytes = 0;
    std::size_t owed = 0;
  };
  // Returns the progress of data (encoded with binary) after sent bytes of its encoding. Never
  // throws.
  static Progress EncodedProgress(std::string_view data, std::size_t sent, bool binary);

  // Returns whether the server agreed that we send COM-PORT-OPTION commands.
  bool ComPortAgreed() const noexcept { return us_[kComPort] == State::kYes; }
  // Returns whether the server refused the COM-PORT-OPTION.
  bool ComPortRefused() const noexcept { return comPortRefused_; }
  // Returns whether we send in binary.
  bool SendsBinary() const noexcept { return us_[kBinary] == State::kYes; }
  // Returns whether every request of ours has had its answer.
  bool Settled() const noexcept;

 private:
  enum class State : std::uint8_t { kNo, kYes, kWantNo, kWantYes };
  enum class Parse : std::uint8_t { kData, kCommand, kOption, kSub, kSubCommand };

  void TakeOption(std::uint8_t verb, std::uint8_t option, std::string& replies);
  void EndSubnegotiation();

  std::array<State, 256> us_{};   // options we perform
  std::array<State, 256> him_{};  // options the server performs
  bool comPortRefused_ = false;
  Parse parse_ = Parse::kData;
  std::uint8_t verb_ = 0;
  std::string sub_;
  bool subOverflow_ = false;
  bool keepComPortMessages_ = true;
  std::vector<std::string> comPortMessages_;
};

// Returns one COM-PORT-OPTION subnegotiation: IAC SB COM-PORT-OPTION command value IAC SE, with
// 0xFF in the value doubled. Never throws but for lack of memory.
std::string ComPortCommand(std::uint8_t command, std::string_view value);
