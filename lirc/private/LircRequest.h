#pragma once

#include <string>
#include <string_view>
#include <vector>

// A request line cut into words as lircd cuts it: at blanks, tabs and carriage returns.
struct LircRequest {
  std::string directive;           // the first word in upper case; empty for a blank line
  std::string directiveAsSent;     // the first word as sent
  std::vector<std::string> words;  // the words after it, as sent
};

// Returns line (without its "\n") cut into words. Never throws but for lack of memory.
LircRequest SplitRequest(std::string_view line);

// Returns whether text can travel as one word of a request: not empty, and no blank, tab, line
// end or other control character in it. Never throws.
bool IsRequestWord(std::string_view text);
