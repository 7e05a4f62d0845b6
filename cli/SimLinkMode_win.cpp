/*
 * Windows has no pseudo-terminals, so there is no default link, and PlayOnLink always throws,
 * pointing to --tcp.
 */
#include "cli/SimLinkMode.h"

#include <stdexcept>

std::string DefaultSimLink() {
  return {};
}

void PlayOnLink(const std::optional<QString>&, FrameReporter&, const StopSignals&) {
  throw std::runtime_error(
      "Windows has no pseudo-terminals: serve a loopback TCP port with --tcp PORT and start "
      "Orvix with the port name it prints");
}
