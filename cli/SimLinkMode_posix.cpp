/*
 * Runs orvix-sim on a pseudo-terminal. PlayOnLink chooses the link path, makes the link to the
 * terminal's slave, announces both and hands the terminal to Listen. Listen decodes and reports
 * bytes until a stop signal. It polls without a timeout unless the decoder holds part of a frame,
 * then reports that part as incomplete after 500 ms of quiet.
 */
#include "cli/SimLinkMode.h"

#include "cli/FrameReporter.h"
#include "cli/SimLink.h"
#include "cmdline/StopSignals.h"
#include "link/FrameDecoder.h"
#include "posix/PseudoTerminal.h"
#include "settings/PathText.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// The beginning of a frame whose rest has not come for this long is shown as incomplete.
constexpr int kIncompleteAfterMs = 500;

const char* RuntimeDir() {
  const char* runtimeDir = getenv("XDG_RUNTIME_DIR");
  // A relative or unset XDG_RUNTIME_DIR counts as none, so the /tmp place is used.
  return runtimeDir != nullptr && runtimeDir[0] == '/' ? runtimeDir : nullptr;
}

// Reports every frame that comes until a stop signal.
void Listen(PseudoTerminal& line, FrameReporter& reporter, const StopSignals& stop) {
  FrameDecoder decoder;
  pollfd fds[] = {{stop.Fd(), POLLIN, 0}, {line.ReadFd(), POLLIN, 0}, {line.WatchFd(), POLLIN, 0}};
  // The watch descriptor is polled only when the terminal offers one; with count 2 the third entry
  // is ignored.
  const nfds_t count = line.WatchFd() >= 0 ? 3 : 2;
  while (stop.Received() == 0) {
    const int ready = poll(fds, count, decoder.Waiting() ? kIncompleteAfterMs : -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      throw std::system_error(errno, std::generic_category(), "poll");
    if (stop.Received() != 0)
      break;
    // A timeout can only come while the decoder is waiting, so it means the rest of a frame did
    // not arrive in time.
    if (ready == 0) {
      if (const auto incomplete = decoder.Flush())
        reporter.Report(*incomplete);
      continue;
    }
    if (count > 2 && (fds[2].revents & POLLIN))
      line.NoteOpeners();
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const std::string bytes = line.TakeAvailable();
      // A hang-up or error with nothing to read ends the run with an error.
      if (bytes.empty() && (fds[1].revents & POLLIN) == 0)
        throw std::runtime_error("the line hung up");
      for (const DecodedFrame& frame : decoder.Feed(bytes))
        reporter.Report(frame);
    }
  }
  // Bytes still held at a stop are reported as incomplete rather than dropped.
  if (const auto incomplete = decoder.Flush())
    reporter.Report(*incomplete);
}

}  // namespace

std::string DefaultSimLink() {
  return DefaultLinkPath(RuntimeDir(), geteuid());
}

void PlayOnLink(const std::optional<QString>& link, FrameReporter& reporter,
                const StopSignals& stop) {
  std::string linkPath = DefaultSimLink();
  if (link) {
    // Absolute, so the printed path works from any folder.
    linkPath = std::filesystem::absolute(TextToPath(*link)).native();
  } else if (RuntimeDir() == nullptr) {
    PrepareLinkFolder(std::filesystem::path(linkPath).parent_path().native());
  }
  PseudoTerminal pty;
  // Made after the terminal and so destroyed before it, the link is removed while it still leads
  // to the slave path.
  const SimLink simLink(linkPath, pty.SlavePath());
  reporter.Announce(simLink.Path(), pty.SlavePath());
  Listen(pty, reporter, stop);
}
