#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A serial port offered by a server on the network: "tcp://HOST:PORT" (raw bytes, the server's
// line settings) or "rfc2217://HOST:PORT" (Telnet with the COM-PORT-OPTION, line settings set by
// us). HOST is a name, an IPv4 address or an IPv6 address in brackets.
struct NetworkPortName {
  enum class Protocol { kRawTcp, kRfc2217 };
  Protocol protocol = Protocol::kRawTcp;
  std::string host;  // without brackets
  std::uint16_t port = 0;
};

// Returns whether name starts with "tcp://" or "rfc2217://" (letter case not counting), so that it
// is meant as a network port, well formed or not. Never throws.
bool IsNetworkPortName(std::string_view name);

// Returns the parts of a well-formed network port name; none for anything else: another scheme, an
// empty or ill-formed host, a port outside 1..65535, anything after the port. Never throws but for
// lack of memory.
std::optional<NetworkPortName> ParseNetworkPortName(std::string_view name);
