/*
 * Checks three parts of the network link: parsing of network port names, the telnet option
 * negotiation and data encoding in TelnetSession, and the RFC 2217 line setup in ComPortSetup.
 * Most tests are table-driven, and each case is traced with SCOPED_TRACE. Within a TelnetSession
 * test, one session is fed its inbound bytes step by step through Take, so the order of the steps
 * matters: each reply depends on what the earlier steps already settled.
 */
#include "link/NetworkPortName.h"
#include "link/private/ComPortSetup.h"
#include "link/private/TelnetSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Protocol = NetworkPortName::Protocol;

// Each int is narrowed to one byte, so 255 becomes the byte 0xFF, which a string literal could not
// carry next to NULs as easily.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values)
    out.push_back(char(v));
  return out;
}

// Standard telnet command codes: IAC, the negotiation verbs, and subnegotiation begin and end.
constexpr int kIac = 255, kWill = 251, kWont = 252, kDo = 253, kDont = 254, kSb = 250, kSe = 240;

// Being a network name and parsing are checked apart: a name with a network scheme but bad parts
// still counts as network, yet does not parse.
TEST(NetworkPortName, TellsNetworkNamesAndTheirParts) {
  struct Case {
    const char* name;
    bool network;
    // Empty when parsing must fail; host and port are then left unchecked.
    std::optional<Protocol> protocol;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"tcp://127.0.0.1:4001", true, Protocol::kRawTcp, "127.0.0.1", 4001},
      {"RFC2217://rack-7.example:2217", true, Protocol::kRfc2217, "rack-7.example", 2217},
      {"rfc2217://[::1]:65535", true, Protocol::kRfc2217, "::1", 65535},
      {"tcp://[fe80::1%eth0]:1", true, Protocol::kRawTcp, "fe80::1%eth0", 1},
      {"tcp://localhost:1", true, Protocol::kRawTcp, "localhost", 1},
      // Meant as network ports, but ill-formed: no port, port 0, too large, leading zero, trailing
      // text, empty host, bad host characters, IPv6 without brackets, path after the port.
      {"tcp://host", true, {}, "", 0},
      {"tcp://host:0", true, {}, "", 0},
      {"tcp://host:65536", true, {}, "", 0},
      {"tcp://host:080", true, {}, "", 0},
      {"tcp://host:80x", true, {}, "", 0},
      {"tcp://:80", true, {}, "", 0},
      {"tcp://a b:80", true, {}, "", 0},
      {"tcp://ho;st:80", true, {}, "", 0},
      {"tcp://-host:80", true, {}, "", 0},
      {"tcp://::1:80", true, {}, "", 0},
      {"tcp://[::1]80", true, {}, "", 0},
      {"tcp://[host]:80", true, {}, "", 0},
      {"rfc2217://host:80/", true, {}, "", 0},
      {"tcp://user@host:80", true, {}, "", 0},
      // Not network names at all: local ports and other schemes.
      {"COM1", false, {}, "", 0},
      {"/dev/ttyUSB0", false, {}, "", 0},
      {"telnet://host:23", false, {}, "", 0},
      {"tcp:/host:80", false, {}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsNetworkPortName(c.name), c.network);
    const auto parsed = ParseNetworkPortName(c.name);
    // ASSERT ends the whole test on a mismatch, so the *c.protocol below is only reached when a
    // value is expected.
    ASSERT_EQ(parsed.has_value(), c.protocol.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->protocol, *c.protocol);
      EXPECT_EQ(parsed->host, c.host);
      EXPECT_EQ(parsed->port, c.port);
    }
  }
}

// Start is called first, so the session has already sent its own requests; answers to them in the
// first step produce no reply.
TEST(TelnetSession, AnswersEachRequestOnceAndOurOwnAnswersNever) {
  struct Case {
    const char* what;
    std::string inbound;
    std::string replies;
  };
  TelnetSession session;
  session.Start();
  // The last byte of the "data and NOP" step is a lone IAC, so the session must keep it until the
  // next Take brings DO 31 to finish the request.
  const Case steps[] = {
      // Answers to our own requests are not answered again (no negotiation loop).
      {"DO BINARY, WILL BINARY, DO COM-PORT", Bytes({kIac, kDo, 0, kIac, kWill, 0, kIac, kDo, 44}),
       ""},
      {"WILL SGA accepted", Bytes({kIac, kWill, 3}), Bytes({kIac, kDo, 3})},
      {"DO SGA accepted", Bytes({kIac, kDo, 3}), Bytes({kIac, kWill, 3})},
      {"WILL SGA again: already on", Bytes({kIac, kWill, 3}), ""},
      {"WILL ECHO refused", Bytes({kIac, kWill, 1}), Bytes({kIac, kDont, 1})},
      {"DO TERMINAL-TYPE refused", Bytes({kIac, kDo, 24}), Bytes({kIac, kWont, 24})},
      {"WONT ECHO while off", Bytes({kIac, kWont, 1}), ""},
      {"WONT SGA while on", Bytes({kIac, kWont, 3}), Bytes({kIac, kDont, 3})},
      // Data, IAC IAC and other commands are dropped; a request split across reads still counts.
      {"data and NOP", Bytes({'x', kIac, kIac, kIac, 241, 'y', kIac}), ""},
      {"rest of a split request", Bytes({kDo, 31}), Bytes({kIac, kWont, 31})},
  };
  for (const Case& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(session.Take(step.inbound), step.replies);
  }
  // These flags reflect the first step, where binary and the COM-PORT option were agreed; the
  // later steps leave them as they were.
  EXPECT_TRUE(session.ComPortAgreed());
  EXPECT_TRUE(session.SendsBinary());
  EXPECT_TRUE(session.Settled());
}

// Before any answer arrives the requests are pending, so Settled is false; DONT 44 then marks the
// COM-PORT option refused rather than agreed.
TEST(TelnetSession, KnowsARefusedComPortOptionAndUnsettledRequests) {
  TelnetSession session;
  session.Start();
  EXPECT_FALSE(session.Settled());
  EXPECT_EQ(session.Take(Bytes({kIac, kDont, 44})), "");
  EXPECT_TRUE(session.ComPortRefused());
  EXPECT_FALSE(session.ComPortAgreed());
}

TEST(TelnetSession, KeepsComPortMessagesWithEscapesUndoneAcrossReads) {
  TelnetSession session;
  session.Start();
  // A COM-PORT subnegotiation with an escaped IAC IAC in its payload, followed by a terminal-type
  // one. The first 7 bytes end right after an IAC, so the escape has to be finished in the second
  // read.
  const std::string message =
      Bytes({kIac, kSb, 44, 101, 0, 0, kIac, kIac, 0x80, kIac, kSe, kIac, kSb, 24, 0, kIac, kSe});
  EXPECT_EQ(session.Take(message.substr(0, 7)), "");
  EXPECT_EQ(session.Take(message.substr(7)), "");
  const std::vector<std::string> messages = session.TakeComPortMessages();
  ASSERT_EQ(messages.size(), 1u);  // the terminal-type one is not ours
  // The option byte 44 is stripped and the doubled IAC becomes a single 0xFF.
  EXPECT_EQ(messages[0], Bytes({101, 0, 0, 0xFF, 0x80}));
  // Taking the messages empties the store.
  EXPECT_TRUE(session.TakeComPortMessages().empty());
}

// A server that sends notifications without end costs no memory: messages are kept up to a bound,
// and none once the line is set.
TEST(TelnetSession, KeepsComPortMessagesBoundedAndOnlyWhileAsked) {
  TelnetSession session;
  session.Start();
  std::string notifications;
  for (int i = 0; i < 1000; ++i)
    notifications += Bytes({kIac, kSb, 44, 107, 0, kIac, kSe});
  // Each Take brings 1000 messages, and the loop runs until at least twice the bound has arrived,
  // so reaching the bound shows the surplus was dropped.
  for (std::size_t i = 0; i < 2 * TelnetSession::kMaxComPortMessages; i += 1000)
    session.Take(notifications);
  EXPECT_EQ(session.TakeComPortMessages().size(), TelnetSession::kMaxComPortMessages);

  session.Take(notifications);
  session.KeepComPortMessages(false);
  // Turning keeping off also discards the messages already held from the Take before it.
  EXPECT_TRUE(session.TakeComPortMessages().empty());  // those kept are dropped too
  session.Take(notifications);
  EXPECT_TRUE(session.TakeComPortMessages().empty());
}

TEST(TelnetSession, EncodesDataAndTellsHowFarItWent) {
  // In binary mode only 0xFF is doubled. Otherwise each CR also gains a following NUL, so the CR
  // NUL pair in the input becomes CR NUL NUL.
  const std::string data = Bytes({0x3E, 0xFF, 0x0D, 0x00, 0x0D});
  EXPECT_EQ(TelnetSession::Encode(data, true), Bytes({0x3E, 0xFF, 0xFF, 0x0D, 0x00, 0x0D}));
  EXPECT_EQ(TelnetSession::Encode(data, false),
            Bytes({0x3E, 0xFF, 0xFF, 0x0D, 0x00, 0x00, 0x0D, 0x00}));
  struct Case {
    std::size_t sent;
    std::size_t bytes;
    std::size_t owed;
  };
  // Binary: 3E | FF FF | 0D | 00 | 0D.
  for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 2, 1}, Case{3, 2, 0}, Case{6, 5, 0}}) {
    SCOPED_TRACE(c.sent);
    const auto progress = TelnetSession::EncodedProgress(data, c.sent, true);
    EXPECT_EQ(progress.bytes, c.bytes);
    EXPECT_EQ(progress.owed, c.owed);
  }
  // The non-binary encoding is 8 bytes long; 7 sent stops after the final CR, leaving its NUL
  // owed.
  EXPECT_EQ(TelnetSession::EncodedProgress(data, 7, false).owed, 1u);  // inside the last CR NUL
}

TEST(ComPortSetup, RequestsTheLocalLineSettings) {
  EXPECT_EQ(ComPortSetup::Requests(),
            Bytes({kIac, kSb, 44, 5, 9,  kIac, kSe,                    // DTR off
                   kIac, kSb, 44, 5, 12, kIac, kSe,                    // RTS off
                   kIac, kSb, 44, 1, 0,  0,    0x25, 0x80, kIac, kSe,  // 9600 baud
                   kIac, kSb, 44, 2, 8,  kIac, kSe,                    // 8 data bits
                   kIac, kSb, 44, 3, 1,  kIac, kSe,                    // no parity
                   kIac, kSb, 44, 4, 1,  kIac, kSe,                    // 1 stop bit
                   kIac, kSb, 44, 5, 1,  kIac, kSe}));                 // no flow control
}

// Server answers carry the request's code plus 100. Each case feeds the answers to a fresh setup
// and checks the resulting state: any answer with another value than requested gives kWrong, a
// missing one leaves kWaiting, and codes 106 and 107 are passed over.
TEST(ComPortSetup, ChecksEveryAnswer) {
  const std::string baud = Bytes({101, 0, 0, 0x25, 0x80});
  const std::string data = Bytes({102, 8});
  const std::string parity = Bytes({103, 1});
  const std::string stop = Bytes({104, 1});
  const std::string flow = Bytes({105, 1});
  using State = ComPortSetup::State;
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    State state;
  };
  const Case cases[] = {
      {"all, with DTR and RTS off",
       {Bytes({105, 9}), Bytes({105, 12}), baud, data, parity, stop, flow},
       State::kDone},
      {"no modem lines: no DTR or RTS answer", {baud, data, parity, stop, flow}, State::kDone},
      {"notifications between",
       {Bytes({107, 0x30}), baud, data, Bytes({106, 0}), parity, stop, flow},
       State::kDone},
      {"flow control not answered yet", {baud, data, parity, stop}, State::kWaiting},
      {"19200 baud", {Bytes({101, 0, 0, 0x4B, 0x00}), data, parity, stop, flow}, State::kWrong},
      {"baud in one byte", {Bytes({101, 3}), data, parity, stop, flow}, State::kWrong},
      {"7 data bits", {baud, Bytes({102, 7}), parity, stop, flow}, State::kWrong},
      {"even parity", {baud, data, Bytes({103, 3}), stop, flow}, State::kWrong},
      {"2 stop bits", {baud, data, parity, Bytes({104, 2}), stop, flow}, State::kWrong},
      {"hardware flow control", {baud, data, parity, stop, Bytes({105, 3})}, State::kWrong},
      {"DTR on", {Bytes({105, 8}), baud, data, parity, stop, flow}, State::kWrong},
      {"RTS on", {Bytes({105, 11}), baud, data, parity, stop, flow}, State::kWrong},
      {"empty value", {baud, Bytes({102}), parity, stop, flow}, State::kWrong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPortSetup setup;
    for (const std::string& answer : c.answers)
      setup.Take(answer);
    EXPECT_EQ(setup.GetState(), c.state);
  }
}

}  // namespace
