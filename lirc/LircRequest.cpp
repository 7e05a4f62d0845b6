/*
 * Cuts request lines into words and tells whether a text could travel as one word; SplitRequest
 * keeps the first word twice, upper-cased and as sent.
 */
#include "lirc/private/LircRequest.h"

#include <cctype>

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

LircRequest SplitRequest(std::string_view line) {
  LircRequest request;
  std::size_t i = 0;
  bool first = true;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) {
      ++i;
    }
    // Only trailing separators were left, so no word follows; a blank line leaves the request
    // empty.
    if (i == start) {
      break;
    }
    std::string word(line.substr(start, i - start));
    if (first) {
      request.directiveAsSent = word;
      for (char& c : word) {
        // The cast keeps bytes above 0x7f, such as UTF-8, from reaching toupper as negative
        // values.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      request.directive = std::move(word);
      first = false;
    } else {
      request.words.push_back(std::move(word));
    }
  }
  return request;
}

bool IsRequestWord(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Space, every control byte below it and DEL fail; bytes above 0x7f pass, so UTF-8 names can
    // be words.
    if (byte <= 0x20 || byte == 0x7f) {
      return false;
    }
  }
  return true;
}
