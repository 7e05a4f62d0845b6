#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// One option of a command line: its names without dashes ("h", "help"), and whether it takes a
// value ("--port NAME", "--port=NAME").
struct OptionRule {
  std::vector<std::string> names;
  bool takesValue = false;
};

// A command line (UTF-8) read as the programs with Qt read theirs with QCommandLineParser, with
// the same error texts: options anywhere, "--" before arguments only, one-letter options
// compacted ("-hv"), a value after "=" or as the next argument.
class ParsedOptions {
 public:
  // Reads arguments (the program's name left out) for options. Never throws but for lack of
  // memory.
  ParsedOptions(const std::vector<std::string>& arguments, std::vector<OptionRule> options);

  // Returns why the line cannot be read ("Unknown option 'x'.", "Unknown options: x, y.",
  // "Missing value after '--port'.", "Unexpected value after '--help'."); empty when it can.
  const std::string& Error() const noexcept { return error_; }
  // Returns whether the option that has name was given. Never throws.
  bool IsSet(const std::string& name) const noexcept;
  // Returns the values given to the option that has name, in order; none for another name. Never
  // throws.
  const std::vector<std::string>& Values(const std::string& name) const noexcept;
  // Returns the arguments that are no options, in order.
  const std::vector<std::string>& Positional() const noexcept { return positional_; }
  // Returns why the options that have names do not each have at most one non-empty value
  // ("--port given twice", "--port needs a value"), or an empty text when they do. Never throws
  // but for lack of memory.
  std::string SingleValuesProblem(std::initializer_list<const char*> names) const;

 private:
  // Returns the index of the option that has name, or none (-1).
  int Find(const std::string& name) const noexcept;
  // Reads option name's value from argument ("=VALUE") or the next argument (at i, advanced);
  // returns false, with the error, for a value missing or one not taken.
  bool TakeValue(const std::string& name, const std::string& argument,
                 const std::vector<std::string>& arguments, std::size_t& i);

  std::vector<OptionRule> options_;
  std::vector<bool> set_;
  std::vector<std::vector<std::string>> values_;
  std::vector<std::string> positional_;
  std::vector<std::string> unknown_;
  std::string error_;
};
