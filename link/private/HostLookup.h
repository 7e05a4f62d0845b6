#pragma once

#include "link/private/TcpSocket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Finds a host's addresses: host, port, and whether only numeric addresses may be taken (no
// name service asked). LookUpHost is the system's.
using HostLookup =
    std::function<LookupResult(const std::string& host, std::uint16_t port, bool numericOnly)>;

// Returns host's addresses for port, never waiting past deadline: a numeric address at once,
// "localhost" as the loopback addresses without asking any name service, other names through
// lookup on a thread of their own that is left to finish alone when the deadline passes (the
// system's resolver cannot be stopped). Throws SerialPortError "Unable to open com port" with the
// lookup's code (NetError::NameNotFound for a name without address) or NetError::TimedOut.
std::vector<SocketAddress> FindAddresses(const std::string& host, std::uint16_t port,
                                         Deadline deadline, const HostLookup& lookup);
