/*
 * Parses UTF-8 arguments against a list of OptionRule entries, recording for each rule whether it
 * was seen and its values, along with the positional arguments and unknown option names. Long
 * options ("--name", "--name=value") and runs of one-letter options ("-hv", "-pCOM3") are matched
 * through Find. TakeValue reads a value after "=" or from the next argument, advancing the loop
 * index. Letters splits a short-option run into UTF-16-sized letters, so the grouping follows
 * Qt's. A value error wins; otherwise the unknown names become the error text once all arguments
 * are read.
 */
#include "cmdline/OptionParser.h"

#include <cstdint>

namespace {

// A letter of a compacted option: one UTF-16 code unit, as Qt's parser takes letters.
struct Letter {
  std::string text;  // UTF-8; each half of a character beyond U+FFFF stands alone, as U+FFFD
  std::size_t end;   // where the character ends in the argument
};

// Returns the letters of argument after its first byte.
std::vector<Letter> Letters(const std::string& argument) {
  std::vector<Letter> letters;
  for (std::size_t at = 1; at < argument.size();) {
    const std::uint8_t lead = std::uint8_t(argument[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A four-byte character is two UTF-16 units, so it becomes two U+FFFD letters that both end
    // after the whole character; a value taken after either one starts past it.
    if (length == 4)
      letters.insert(letters.end(), 2, {"\xEF\xBF\xBD", at + length});
    else
      letters.push_back({argument.substr(at, length), at + length});
    at += length;
  }
  return letters;
}

}  // namespace

ParsedOptions::ParsedOptions(const std::vector<std::string>& arguments,
                             std::vector<OptionRule> options)
    : options_(std::move(options)), set_(options_.size()), values_(options_.size()) {
  bool failed = false;
  bool onlyPositional = false;  // after "--"
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Everything after "--", and each argument that is shorter than two bytes or does not start
    // with '-', is positional.
    if (onlyPositional || argument.size() < 2 || argument[0] != '-') {
      positional_.push_back(argument);  // also "-" alone
    } else if (argument == "--") {
      onlyPositional = true;
    } else if (argument[1] == '-') {
      // Without '=', find gives npos, and npos - 2 as a length runs to the end: "--port=COM3"
      // gives "port" and "--help" gives "help".
      const std::string name = argument.substr(2, argument.find('=') - 2);
      const int option = Find(name);
      if (option < 0) {
        unknown_.push_back(name);
        failed = true;
      } else {
        set_[std::size_t(option)] = true;
        // TakeValue is called first, so its value is still taken after an earlier failure; failed
        // never turns back to false.
        failed = !TakeValue(name, argument, arguments, i) || failed;
      }
    } else {
      // Letters in a row; one that takes a value takes the rest of the argument, and "=" ends
      // the letters.
      const std::vector<Letter> letters = Letters(argument);
      std::string name;
      bool valueFound = false;
      for (std::size_t at = 0; at < letters.size(); ++at) {
        name = letters[at].text;
        const int option = Find(name);
        if (option < 0) {
          unknown_.push_back(name);
          failed = true;
          continue;
        }
        set_[std::size_t(option)] = true;
        const bool more = at + 1 < letters.size();
        if (options_[std::size_t(option)].takesValue) {
          if (more) {
            // The value starts right after the letter and skips one "=": "-pCOM3" and "-p=COM3"
            // both give "COM3".
            const std::size_t start = letters[at].end + (letters[at + 1].text == "=" ? 1 : 0);
            values_[std::size_t(option)].push_back(argument.substr(start));
            valueFound = true;
          }
          // A letter that takes a value ends the run, whether or not anything follows it.
          break;
        }
        // An "=" after a flag letter stops the run with name on that letter, so TakeValue below
        // reports "Unexpected value after '-h'" for "-h=x".
        if (more && letters[at + 1].text == "=")
          break;
      }
      // name is the last letter looked at: a value letter that ends the run ("-vp") takes the next
      // argument, a plain flag just passes, and an unknown last letter is skipped.
      if (!valueFound && Find(name) >= 0)
        failed = !TakeValue(name, argument, arguments, i) || failed;
    }
  }
  // An error that TakeValue already set is kept; only without one are the unknown names listed,
  // e.g. "Unknown options: x, y."
  if (!failed || !error_.empty())
    return;
  if (unknown_.size() == 1) {
    error_ = "Unknown option '" + unknown_.front() + "'.";
  } else {
    error_ = "Unknown options: ";
    for (std::size_t n = 0; n < unknown_.size(); ++n)
      error_ += (n == 0 ? "" : ", ") + unknown_[n];
    error_ += ".";
  }
}

bool ParsedOptions::TakeValue(const std::string& name, const std::string& argument,
                              const std::vector<std::string>& arguments, std::size_t& i) {
  const std::size_t assign = argument.find('=');
  // Both callers pass only a name that Find knows, so the index here is never -1.
  if (!options_[std::size_t(Find(name))].takesValue) {
    if (assign == std::string::npos)
      return true;
    error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
    return false;
  }
  std::vector<std::string>& values = values_[std::size_t(Find(name))];
  if (assign != std::string::npos) {
    values.push_back(argument.substr(assign + 1));
    return true;
  }
  // The next argument becomes the value even when it starts with '-'.
  if (++i == arguments.size()) {
    error_ = "Missing value after '" + argument + "'.";
    return false;
  }
  values.push_back(arguments[i]);
  return true;
}

int ParsedOptions::Find(const std::string& name) const noexcept {
  for (std::size_t option = 0; option < options_.size(); ++option) {
    for (const std::string& known : options_[option].names) {
      if (known == name)
        return int(option);
    }
  }
  return -1;
}

bool ParsedOptions::IsSet(const std::string& name) const noexcept {
  const int option = Find(name);
  return option >= 0 && set_[std::size_t(option)];
}

const std::vector<std::string>& ParsedOptions::Values(const std::string& name) const noexcept {
  // A static empty list lets an unknown name return a reference that stays valid.
  static const std::vector<std::string> kNone;
  const int option = Find(name);
  return option < 0 ? kNone : values_[std::size_t(option)];
}

std::string ParsedOptions::SingleValuesProblem(std::initializer_list<const char*> names) const {
  for (const char* name : names) {
    const int option = Find(name);
    if (option < 0)
      continue;
    const std::vector<std::string>& values = values_[std::size_t(option)];
    // Messages use the option's first name after two dashes, even when that name is one letter.
    const std::string& first = options_[std::size_t(option)].names.front();
    if (values.size() > 1)
      return "--" + first + " given twice";
    // An empty value, as from "--port=", counts as a missing one.
    if (values.size() == 1 && values.front().empty())
      return "--" + first + " needs a value";
  }
  return {};
}
