// The command line read without Qt as QCommandLineParser reads it, and told as Qt's programs tell
// it: the same options, values, arguments and error texts, byte for byte on the console.
#include "cmdline/OptionParser.h"
#include "cmdline/ProgramConsole.h"
#include "cmdline/Utf8Console.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// orvix-send's options.
const std::vector<OptionRule> kOptions = {
    {{"port"}, true},          {{"settings"}, true},     {{"h", "help"}, false},
    {{"v", "version"}, false}, {{"export-names"}, true},
};

// Returns what print writes to a stream.
std::string Printed(const std::function<void(std::FILE*)>& print) {
  // open_memstream sets buffer and size only after fclose, so the string is built afterwards, from
  // size, which keeps embedded NUL bytes; the buffer belongs to the caller and is freed.
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  print(stream);
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Each line goes through ParsedOptions and through a QCommandLineParser given the same rules. The
// test then compares success, the error as printed on the console, and isSet, values and
// positional arguments for every option. The lines cover dashes, "=", stuck short options, "--"
// and multi-byte characters cut by short-option splitting.
TEST(ParsedOptions, ReadsAsQtsParserReads) {
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"channel", "3", "key", "电源"},
      {"--port", "/dev/x", "key", "1", "--settings=a=b.ini"},
      {"--port"},
      {"--port="},
      {"--port", "--", "key"},
      {"key", "--", "--port", "x", "-"},
      {"-h"},
      {"-hv", "--h", "--version"},
      {"-h=1"},
      {"--help=1"},
      {"-x=h"},
      {"-hport"},
      {"-p", "x"},
      {"---port", "x"},
      {"--=x"},
      {"--speed", "9", "--speed=1", "-"},
      {"--bogus", "--port"},
      {"--port", "a", "--port", "b"},
      {"-\xF0\x9F\x98\x80", "--\xF0\x9F\x98\x80"},
      {"-h\xF0\x9F\x98\x80=", "-电源"},
      {"--export-names", "a.csv", "-vh=x", "--bogus"},
  };
  for (const std::vector<std::string>& line : lines) {
    const std::string at = testing::PrintToString(line);
    const ParsedOptions parsed(line, kOptions);

    QCommandLineParser qt;
    for (const OptionRule& option : kOptions) {
      QStringList names;
      for (const std::string& name : option.names)
        names << QString::fromStdString(name);
      // A value name marks an option that takes a value; an empty one makes a flag.
      qt.addOption(QCommandLineOption(names, QString(),
                                      option.takesValue ? QStringLiteral("VALUE") : QString()));
    }
    // QCommandLineParser treats the first element as the program name, so a placeholder goes
    // first.
    QStringList arguments{QStringLiteral("program")};
    for (const std::string& argument : line)
      arguments << QString::fromStdString(argument);
    const bool read = qt.parse(arguments);

    // Success must agree: an empty error text exactly when Qt's parse returned true.
    EXPECT_EQ(parsed.Error().empty(), read) << at;
    // The error as the console shows it, where a character Qt cut in two is two U+FFFD.
    EXPECT_EQ(Printed([&](std::FILE* s) { Utf8Console::Print(s, parsed.Error()); }),
              Printed([&](std::FILE* s) { ProgramConsole::Print(s, qt.errorText()); }))
        << at;
    for (const OptionRule& option : kOptions) {
      // Each option is looked up by its last name, e.g. "help" for {"h", "help"}.
      const std::string& name = option.names.back();
      EXPECT_EQ(parsed.IsSet(name), qt.isSet(QString::fromStdString(name))) << at << name;
      QStringList values;
      for (const std::string& value : parsed.Values(name))
        values << QString::fromStdString(value);
      EXPECT_EQ(values, qt.values(QString::fromStdString(name))) << at << name;
    }
    QStringList positional;
    for (const std::string& argument : parsed.Positional())
      positional << QString::fromStdString(argument);
    EXPECT_EQ(positional, qt.positionalArguments()) << at;
  }
}

// SingleValuesProblem checks only the options it names: "--port" twice is reported as given twice,
// even with an empty --settings= before it, and an empty value needs a value. --export-names given
// twice passes because it is not among the names asked about.
TEST(ParsedOptions, OneValueEachAndNotEmpty) {
  const auto problem = [](const std::vector<std::string>& line) {
    return ParsedOptions(line, kOptions).SingleValuesProblem({"port", "settings"});
  };
  EXPECT_EQ(problem({"--port", "a", "--settings", "b"}), "");
  EXPECT_EQ(problem({"--settings=", "--port", "a", "--port", "b"}), "--port given twice");
  EXPECT_EQ(problem({"--settings="}), "--settings needs a value");
  EXPECT_EQ(problem({"--export-names", "a", "--export-names", "b"}), "") << "not asked about";
}

}  // namespace
