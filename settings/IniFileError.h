#pragma once

#include <stdexcept>
#include <string>

// A settings write that did not happen; what() says why ("Unable to write to <path>").
class IniFileError : public std::runtime_error {
 public:
  // Builds the exception with its full message.
  explicit IniFileError(const std::string& message) : std::runtime_error(message) {}
};
