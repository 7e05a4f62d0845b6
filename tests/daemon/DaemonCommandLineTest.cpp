/*
 * Tests ParseDaemonCommandLine, which turns an argument list into a DaemonCommandLine. That result
 * holds either Serve with its option values, or Error with the exact message for the first
 * problem.
 */
#include "daemon/DaemonCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = DaemonCommandLine::Action;

// The --settings option is left empty when it is not given, as shown by has_value being false.
TEST(DaemonCommandLine, TakesEachOptionOnceWithItsValue) {
  const DaemonCommandLine line =
      ParseDaemonCommandLine({"--port", "ttyUSB0", "--listen", "0.0.0.0:8765", "--hold-limit", "5",
                              "--lirc-socket", "/s"});
  EXPECT_EQ(line.action, Action::Serve);
  EXPECT_EQ(line.port, "ttyUSB0");
  EXPECT_EQ(line.listen, "0.0.0.0:8765");
  EXPECT_EQ(line.holdLimitSeconds, 5);
  EXPECT_EQ(line.lircSocket, "/s");
  EXPECT_FALSE(line.settings.has_value());
}

// The cases are refused in several ways. An option may be given only once. A value written with
// "=" may not be empty. The hold limit must lie between 1 and 3600 seconds. A bare word is not
// accepted.
TEST(DaemonCommandLine, RefusesWhatItCannotTake) {
  const struct {
    QStringList arguments;
    const char* error;
  } cases[] = {
      {{"--port", "COM1", "--port", "COM2"}, "--port given twice"},
      {{"--listen", "1", "--listen", "2"}, "--listen given twice"},
      {{"--settings="}, "--settings needs a value"},
      {{"--hold-limit", "0"}, "--hold-limit takes seconds, 1 to 3600"},
      {{"--hold-limit", "3601"}, "--hold-limit takes seconds, 1 to 3600"},
      {{"serve"}, "unexpected argument 'serve'"},
  };
  for (const auto& c : cases) {
    const DaemonCommandLine line = ParseDaemonCommandLine(c.arguments);
    EXPECT_EQ(line.action, Action::Error) << c.error;
    EXPECT_EQ(line.error, QString::fromUtf8(c.error));
  }
}

}  // namespace
