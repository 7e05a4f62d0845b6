#include "link/NetworkPortName.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kRawScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";
constexpr std::size_t kMaxHostLength = 253;  // the longest DNS name

bool StartsCaseBlind(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters, digits, '-', '_' and '.': host names and IPv4 addresses, nothing a shell or the
// settings file could take for something else.
bool IsHostName(std::string_view host) {
  // An empty host, one over 253 characters, or one starting with '-' or '.' is refused; a ':'
  // anywhere fails the character check.
  return !host.empty() && host.size() <= kMaxHostLength && host.front() != '-' &&
         host.front() != '.' && std::all_of(host.begin(), host.end(), [](char c) {
           return IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.';
         });
}

// Hex digits, ':' and '.', and a zone after '%' ("fe80::1%eth0").
bool IsIpv6Text(std::string_view host) {
  // Text without a colon is no IPv6 address; the 64-character cap covers address and zone
  // together.
  if (host.find(':') == std::string_view::npos || host.size() > 64)
    return false;
  const std::size_t zone = host.find('%');
  const std::string_view address = host.substr(0, zone);
  const bool addressOk = std::all_of(address.begin(), address.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
  });
  if (!addressOk)
    return false;
  if (zone == std::string_view::npos)
    return true;
  const std::string_view zoneName = host.substr(zone + 1);
  // A '%' with nothing after it is refused.
  return !zoneName.empty() && std::all_of(zoneName.begin(), zoneName.end(), [](char c) {
    return IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.';
  });
}

// 1..65535 in decimal, no sign, no leading zero.
std::optional<std::uint16_t> PortNumber(std::string_view text) {
  // At most five digits, so value stays under 100000 and cannot overflow; the leading-zero test
  // also refuses "0" itself, while "65536" passes the loop and fails the range check.
  if (text.empty() || text.size() > 5 || text.front() == '0')
    return {};
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return {};
    value = value * 10 + unsigned(c - '0');
  }
  if (value > 65535)
    return {};
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool IsNetworkPortName(std::string_view name) {
  return StartsCaseBlind(name, kRawScheme) || StartsCaseBlind(name, kRfc2217Scheme);
}

std::optional<NetworkPortName> ParseNetworkPortName(std::string_view name) {
  NetworkPortName parsed;
  std::string_view rest;
  if (StartsCaseBlind(name, kRawScheme)) {
    parsed.protocol = NetworkPortName::Protocol::kRawTcp;
    rest = name.substr(kRawScheme.size());
  } else if (StartsCaseBlind(name, kRfc2217Scheme)) {
    parsed.protocol = NetworkPortName::Protocol::kRfc2217;
    rest = name.substr(kRfc2217Scheme.size());
  } else {
    return {};
  }
  std::string_view host;
  std::string_view port;
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    // Requires ']' followed by ':': "[::1]:23" gives host "::1" and port "23", while "[::1]" or
    // "[::1]x" is refused.
    if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
      return {};
    host = rest.substr(1, close - 1);
    port = rest.substr(close + 2);
    if (!IsIpv6Text(host))
      return {};
  } else {
    // The last colon splits host from port: "box.local:4001" gives host "box.local" and port 4001,
    // while "a:b:80" leaves host "a:b", which IsHostName refuses.
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos)
      return {};
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (!IsHostName(host))
      return {};
  }
  const auto number = PortNumber(port);
  if (!number)
    return {};
  parsed.host = std::string(host);
  parsed.port = *number;
  return parsed;
}
