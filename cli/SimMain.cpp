// orvix-sim: the infrared controller, played on a pseudo-terminal of its own or a loopback TCP
// port.
#include "cli/FrameReporter.h"
#include "cli/LoopbackServer.h"
#include "cli/SimCommandLine.h"
#include "cli/SimLinkMode.h"
#include "cli/StoredNames.h"
#include "cmdline/ExitStatus.h"
#include "cmdline/ProgramConsole.h"
#include "cmdline/ProgramStart.h"
#include "cmdline/StopSignals.h"
#include "link/FrameDecoder.h"
#include "settings/ExecutablePath.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// The beginning of a frame whose rest has not come for this long is shown as incomplete.
constexpr int kIncompleteAfterMs = 500;

// Reports every frame that comes over the server's connections until a stop signal; a frame is
// never joined across two connections.
void Serve(LoopbackServer& server, FrameReporter& reporter, const StopSignals& stop,
           const ProgramConsole& console) {
  FrameDecoder decoder;
  while (stop.Received() == 0) {
    const LoopbackServer::Ready ready =
        server.Wait(decoder.Waiting() ? kIncompleteAfterMs : -1, stop);
    if (stop.Received() != 0)
      break;
    if (!ready.newcomer && !ready.bytes) {
      if (const auto incomplete = decoder.Flush())
        reporter.Report(*incomplete);
      continue;
    }
    if (ready.newcomer) {
      if (const std::string peer = server.Accept(); !peer.empty())
        console.Tell(QStringLiteral("%1 connected").arg(QString::fromStdString(peer)));
    }
    if (ready.bytes) {
      const std::string bytes = server.Read();
      for (const DecodedFrame& frame : decoder.Feed(bytes))
        reporter.Report(frame);
      if (!server.Connected()) {
        if (const auto incomplete = decoder.Flush())
          reporter.Report(*incomplete);
        console.Tell(QStringLiteral("the sender disconnected"));
      }
    }
  }
  if (const auto incomplete = decoder.Flush())
    reporter.Report(*incomplete);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A file-size limit or a reader that went away ends the output with a message, and the link is
  // still removed.
  const SimCommandLine line = ParseSimCommandLine(StartProgram(argc, argv));
  const ProgramConsole console(QStringLiteral("orvix-sim"), kExitUsage);
  const SettingsPlace place = DefaultSettingsPlace(RunningExecutablePath());
  if (const auto answered = console.AnswerWithoutRun(line, [&] {
        return SimHelpText(QString::fromLocal8Bit(DefaultSimLink()), PathToText(place.file));
      }))
    return *answered;

  try {
    const StopSignals stop;
    const StoredNames names(line.settings ? IniFile(TextToPath(*line.settings))
                                          : IniFile(place.file, place.formerFile));
    FrameReporter reporter(names, line.json);
    if (line.tcp) {
      LoopbackServer server(*line.tcp);
      reporter.Announce(server.Name(), "raw TCP, loopback only");
      Serve(server, reporter, stop, console);
    } else {
      PlayOnLink(line.link, reporter, stop);
    }
  } catch (const std::exception& error) {
    return console.Fail(QString::fromLocal8Bit(error.what()), EXIT_FAILURE);
  }
  return kExitOk;
}
