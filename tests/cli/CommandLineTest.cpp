// The command lines of Orvix, orvix-send and orvix-sim.
#include "app/CommandLine.h"
#include "cli/SendCommandLine.h"
#include "cli/SimCommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

// One table row: the arguments without the program name, then the expected action, port, arguments
// passed on to the toolkit, and error text (empty when there is none).
struct OrvixCase {
  QStringList arguments;
  Action action;
  std::optional<std::string> port;
  QStringList passOn;
  QString error;
};

// The rows show that options Orvix does not know, such as -platform or --bogus, are passed on
// rather than refused here. --help wins over --version in either order, and -h still records the
// port. A port that names no port wins over --help. A refused port leaves port unset, except for
// "given twice", which keeps the first.
TEST(OrvixCommandLine, PortHelpVersionAndTheToolkitsOptions) {
  // %1 takes the refused name, e.g. bad.arg("./sim") gives "'./sim' names no port: …".
  const QString bad =
      QStringLiteral("'%1' names no port: give COMn, a name under /dev or an absolute path");
  const OrvixCase cases[] = {
      {{}, Action::Run, std::nullopt, {}, {}},
      {{"--port", "COM3"}, Action::Run, "COM3", {}, {}},
      {{"--port=/dev/ttyUSB0"}, Action::Run, "/dev/ttyUSB0", {}, {}},
      {{"--port", "/run/user/1000/orvix-sim"}, Action::Run, "/run/user/1000/orvix-sim", {}, {}},
      {{"--port", "ttyUSB0"}, Action::Run, "ttyUSB0", {}, {}},
      {{"-platform", "offscreen", "--port", "com2"},
       Action::Run,
       "com2",
       {"-platform", "offscreen"},
       {}},
      {{"--bogus", "x"},
       Action::Run,
       std::nullopt,
       {"--bogus", "x"},
       {}},  // the toolkit's to judge
      {{"--help"}, Action::Help, std::nullopt, {}, {}},
      {{"-h", "--port", "COM2"}, Action::Help, "COM2", {}, {}},
      {{"--version"}, Action::Version, std::nullopt, {}, {}},
      {{"-v"}, Action::Version, std::nullopt, {}, {}},
      {{"--version", "--help"}, Action::Help, std::nullopt, {}, {}},
      {{"--port"}, Action::Error, std::nullopt, {}, "--port needs a port name"},
      {{"--port="}, Action::Error, std::nullopt, {}, "--port needs a port name"},
      {{"--port", "COM1", "--port", "COM2"}, Action::Error, "COM1", {}, "--port given twice"},
      {{"--port", "./sim", "--help"}, Action::Error, std::nullopt, {}, bad.arg("./sim")},
      {{"--port", "tty/../x"}, Action::Error, std::nullopt, {}, bad.arg("tty/../x")},
      {{"--port", "tcp://127.0.0.1:4001"}, Action::Run, "tcp://127.0.0.1:4001", {}, {}},
      {{"--port=rfc2217://[::1]:2000"}, Action::Run, "rfc2217://[::1]:2000", {}, {}},
      {{"--port", "tcp://host:0"},
       Action::Error,
       std::nullopt,
       {},
       "'tcp://host:0' is no network port: give tcp://HOST:PORT or rfc2217://HOST:PORT, PORT 1 "
       "to 65535, an IPv6 address in [ ]"},
  };
  // Each row is parsed on its own; the arguments joined with spaces follow every expectation, so a
  // failure names its row.
  for (const OrvixCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    const std::string at = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(line.action, c.action) << at;
    EXPECT_EQ(line.port, c.port) << at;
    EXPECT_EQ(line.passOn, c.passOn) << at;
    EXPECT_EQ(line.error, c.error) << at;
  }
}

// No leftovers gives a null QString. With {"--bogus", "x"} only the first leftover is named: one
// starting with "--" is an unknown option, and a bare word is an unexpected argument.
TEST(OrvixCommandLine, WhatTheToolkitLeavesIsRefused) {
  EXPECT_EQ(LeftoverError({}), QString());
  EXPECT_EQ(LeftoverError({"--bogus", "x"}), QStringLiteral("unknown option '--bogus'"));
  EXPECT_EQ(LeftoverError({"x"}), QStringLiteral("unexpected argument 'x'"));
}

TEST(OrvixCommandLine, HelpNamesTheSettingsFile) {
  EXPECT_TRUE(HelpText(QStringLiteral("/opt/orvix/SaveIRpatch.ini"))
                  .endsWith(QStringLiteral("kept in /opt/orvix/SaveIRpatch.ini\n")));
}

// The port falls back to COM1 when none is given. Options may stand between actions, and the
// actions keep their order. After "--", words starting with "-" are actions too. Help drops the
// actions. The option reader's own errors read "Missing value after …" and "Unknown option 'pot'."
// with the dashes stripped, while the program's later checks use its own wording.
TEST(SendCommandLine, OptionsAnywhereAndActionsInOrder) {
  const struct {
    std::vector<std::string> arguments;
    SendCommandLine::Action action;
    std::string port;
    std::optional<std::string> settings;
    std::vector<std::string> actions;
    std::string error;
  } cases[] = {
      {{"key", "1"}, SendCommandLine::Action::Send, "COM1", std::nullopt, {"key", "1"}, {}},
      {{"channel", "3", "--port", "/tmp/sim", "key", "电源", "--settings=a.ini"},
       SendCommandLine::Action::Send,
       "/tmp/sim",
       "a.ini",
       {"channel", "3", "key", "电源"},
       {}},
      {{"--", "key", "-x"}, SendCommandLine::Action::Send, "COM1", std::nullopt, {"key", "-x"}, {}},
      {{"--help", "key", "1"}, SendCommandLine::Action::Help, "COM1", std::nullopt, {}, {}},
      {{"-v"}, SendCommandLine::Action::Version, "COM1", std::nullopt, {}, {}},
      {{},
       SendCommandLine::Action::Error,
       "COM1",
       std::nullopt,
       {},
       "nothing to send: give at least one action"},
      {{"--port"},
       SendCommandLine::Action::Error,
       "COM1",
       std::nullopt,
       {},
       "Missing value after '--port'."},
      {{"--port=", "key", "1"},
       SendCommandLine::Action::Error,
       "COM1",
       std::nullopt,
       {},
       "--port needs a value"},
      {{"--port", "a", "--port", "b", "key", "1"},
       SendCommandLine::Action::Error,
       "COM1",
       std::nullopt,
       {},
       "--port given twice"},
      {{"--pot", "x", "key", "1"},
       SendCommandLine::Action::Error,
       "COM1",
       std::nullopt,
       {},
       "Unknown option 'pot'."},
  };
  for (const auto& c : cases) {
    const SendCommandLine line = ParseSendCommandLine(c.arguments);
    // PrintToString shows the argument vector with quotes, so empty or spaced arguments stay
    // visible in failure messages.
    const std::string at = testing::PrintToString(c.arguments);
    EXPECT_EQ(line.action, c.action) << at;
    EXPECT_EQ(line.port, c.port) << at;
    EXPECT_EQ(line.settings, c.settings) << at;
    EXPECT_EQ(line.actions, c.actions) << at;
    EXPECT_EQ(line.error, c.error) << at;
  }
}

// The simulator takes no positional argument. Under Help the json flag reads false even when
// --json was given, and an empty --link= is refused.
TEST(SimCommandLine, LinkSettingsAndJson) {
  const struct {
    QStringList arguments;
    SimCommandLine::Action action;
    std::optional<QString> link;
    std::optional<QString> settings;
    bool json;
    QString error;
  } cases[] = {
      {{}, SimCommandLine::Action::Run, std::nullopt, std::nullopt, false, {}},
      {{"--json", "--link", "/dev/COM1", "--settings", "a.ini"},
       SimCommandLine::Action::Run,
       "/dev/COM1",
       "a.ini",
       true,
       {}},
      {{"--help", "--json"}, SimCommandLine::Action::Help, std::nullopt, std::nullopt, false, {}},
      {{"--version"}, SimCommandLine::Action::Version, std::nullopt, std::nullopt, false, {}},
      {{"/dev/COM1"},
       SimCommandLine::Action::Error,
       std::nullopt,
       std::nullopt,
       false,
       "unexpected argument '/dev/COM1'"},
      {{"--link="},
       SimCommandLine::Action::Error,
       std::nullopt,
       std::nullopt,
       false,
       "--link needs a value"},
      {{"--jsn"},
       SimCommandLine::Action::Error,
       std::nullopt,
       std::nullopt,
       false,
       "Unknown option 'jsn'."},
  };
  for (const auto& c : cases) {
    const SimCommandLine line = ParseSimCommandLine(c.arguments);
    const std::string at = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(line.action, c.action) << at;
    EXPECT_EQ(line.link, c.link) << at;
    EXPECT_EQ(line.settings, c.settings) << at;
    EXPECT_EQ(line.json, c.json) << at;
    EXPECT_EQ(line.error, c.error) << at;
  }
}

// --tcp takes 0 to 65535 inclusive; 65536, -1 and a word get the same message quoting the given
// text. It may be given only once and never with --link.
TEST(SimCommandLine, ATcpPortInPlaceOfTheLink) {
  const struct {
    QStringList arguments;
    std::optional<std::uint16_t> tcp;
    QString error;
  } cases[] = {
      {{"--tcp", "4001"}, 4001, {}},
      {{"--tcp=0", "--json"}, 0, {}},
      {{"--tcp", "65535"}, 65535, {}},
      {{"--tcp", "65536"}, std::nullopt, "--tcp needs a port number from 0 to 65535, not '65536'"},
      {{"--tcp", "-1"}, std::nullopt, "--tcp needs a port number from 0 to 65535, not '-1'"},
      {{"--tcp", "http"}, std::nullopt, "--tcp needs a port number from 0 to 65535, not 'http'"},
      {{"--tcp", "1", "--tcp", "2"}, std::nullopt, "--tcp given twice"},
      {{"--tcp", "1", "--link", "/tmp/x"},
       std::nullopt,
       "--tcp and --link cannot be given together"},
  };
  for (const auto& c : cases) {
    const SimCommandLine line = ParseSimCommandLine(c.arguments);
    const std::string at = c.arguments.join(u' ').toStdString();
    // The expected action follows from the row: an empty error means the line must parse to Run,
    // and any error means Error.
    EXPECT_EQ(line.action,
              c.error.isEmpty() ? SimCommandLine::Action::Run : SimCommandLine::Action::Error)
        << at;
    EXPECT_EQ(line.tcp, c.tcp) << at;
    EXPECT_EQ(line.error, c.error) << at;
  }
}

}  // namespace
