/*
 * Builds lircd reply packets as text: Error makes a one-line failure, and FormatReply lays out a
 * reply line by line.
 */
#include "lirc/LircReply.h"

#include <algorithm>

LircReply LircReply::Error(std::string_view reason) {
  std::string line(reason);
  // A line break inside the reason would split it into two data lines and no longer match the
  // count sent after DATA.
  std::replace(line.begin(), line.end(), '\n', ' ');
  return {false, true, {std::move(line)}};
}

std::string FormatReply(std::string_view echo, const LircReply& reply) {
  std::string out = "BEGIN\n";
  out.append(echo).append("\n");
  out.append(reply.success ? "SUCCESS\n" : "ERROR\n");
  if (reply.hasData) {
    out.append("DATA\n").append(std::to_string(reply.data.size())).append("\n");
    for (const std::string& line : reply.data) {
      out.append(line).append("\n");
    }
  }
  out.append("END\n");
  return out;
}
