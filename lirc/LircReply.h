#pragma once

#include <string>
#include <string_view>
#include <vector>

// One reply packet of the lircd socket protocol, before it is written.
struct LircReply {
  bool success = true;
  bool hasData = false;
  std::vector<std::string> data;  // the lines under DATA, without their line ends

  // Returns a success without data (a send, a stop).
  static LircReply Success() { return {}; }
  // Returns a success that carries lines (LIST, VERSION), possibly none.
  static LircReply Data(std::vector<std::string> lines) { return {true, true, std::move(lines)}; }
  // Returns an error whose one line of data is reason; line breaks in reason become blanks.
  static LircReply Error(std::string_view reason);
};

// Returns the bytes of reply to the request line echo (as received, without its "\n"): BEGIN, the
// echo, SUCCESS or ERROR, DATA with the count and the lines when there are any, END, each line
// ended by "\n". Never throws but for lack of memory.
std::string FormatReply(std::string_view echo, const LircReply& reply);
