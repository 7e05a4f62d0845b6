#pragma once

#include "cli/OpeningFailure.h"
#include "cli/SendPlan.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class StopSignals;

// A connection to the lircd socket of the program that holds a port (a running Orvix or orvixd),
// to send through it what the port itself would have been sent.
class LircSocketSend {
 public:
  virtual ~LircSocketSend() = default;

  // Returns a connection to socketPath (none: the default place) when the process serving it holds
  // device (by its lock file or an open descriptor); none when nothing serves there, another
  // process does, or the system has no such sockets. Never throws but for lack of memory.
  static std::unique_ptr<LircSocketSend> ToHolderOf(
      const std::string& device, const std::optional<std::filesystem::path>& socketPath);

  // Sends steps in order, as SEND_ONCE per key frame on the channel of the last channel frame
  // before it, pausing at a stop signal. Returns exit status 0 when all went out, else the
  // failure: 69 for frames the socket cannot express (a key with no channel before it, a channel
  // with no key after it; nothing is sent then), 74 for a refused or unanswered send, 128 + the
  // signal when stopped. Never throws but for lack of memory.
  virtual Failure Send(const std::vector<SendStep>& steps, const StopSignals& stop) = 0;
};
