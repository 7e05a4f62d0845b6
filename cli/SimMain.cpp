// orvix-sim: the infrared controller, played on a pseudo-terminal of its own.
#include "OrvixVersion.h"
#include "cli/FrameLines.h"
#include "cli/LineOutput.h"
#include "cli/LoopbackServer.h"
#include "cli/PseudoTerminal.h"
#include "cli/SimCommandLine.h"
#include "cli/SimLink.h"
#include "cli/SimulatedController.h"
#include "cli/StoredNames.h"
#include "link/FrameDecoder.h"
#include "posix/StopSignals.h"
#include "settings/ExecutablePath.h"
#include "settings/PathText.h"
#include "settings/SettingsPlace.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sysexits.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

// The beginning of a frame whose rest has not come for this long is shown as incomplete.
constexpr int kIncompleteAfterMs = 500;

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
  std::fflush(stream);
}

// Prints what the controller does with each frame, one line each.
class FrameReporter {
 public:
  FrameReporter(const StoredNames& names, bool json) : controller_(names), json_(json) {}

  void Report(const DecodedFrame& frame) {
    const FrameAccount account = controller_.Take(frame);
    const QDateTime now = QDateTime::currentDateTime();
    output_.Write(json_ ? JsonLine(account, now) : TextLine(account, now).toUtf8());
  }

  void Announce(const std::string& link, const std::string& device) {
    const QString linkText = QString::fromLocal8Bit(link);
    if (json_) {
      const QJsonObject object{{QStringLiteral("link"), linkText},
                               {QStringLiteral("device"), QString::fromLocal8Bit(device)}};
      output_.Write(QJsonDocument(object).toJson(QJsonDocument::Compact));
      return;
    }
    output_.Write(link.c_str());
    Print(stderr, QStringLiteral("orvix-sim: the controller listens at %1 (%2); start Orvix with "
                                 "--port %1. Ctrl+C ends.\n")
                      .arg(linkText, QString::fromLocal8Bit(device)));
  }

 private:
  SimulatedController controller_;
  bool json_;
  LineOutput output_{stdout};
};

// Reports every frame that comes until a stop signal.
void Listen(PseudoTerminal& line, FrameReporter& reporter, const StopSignals& stop) {
  FrameDecoder decoder;
  pollfd fds[] = {{stop.Fd(), POLLIN, 0}, {line.ReadFd(), POLLIN, 0}, {line.WatchFd(), POLLIN, 0}};
  const nfds_t count = line.WatchFd() >= 0 ? 3 : 2;
  while (stop.Received() == 0) {
    const int ready = poll(fds, count, decoder.Waiting() ? kIncompleteAfterMs : -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      throw std::system_error(errno, std::generic_category(), "poll");
    if (stop.Received() != 0)
      break;
    if (ready == 0) {
      if (const auto incomplete = decoder.Flush())
        reporter.Report(*incomplete);
      continue;
    }
    if (count > 2 && (fds[2].revents & POLLIN))
      line.NoteOpeners();
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      const std::string bytes = line.Read();
      if (bytes.empty() && (fds[1].revents & POLLIN) == 0)
        throw std::runtime_error("the line hung up");
      for (const DecodedFrame& frame : decoder.Feed(bytes))
        reporter.Report(frame);
    }
  }
  if (const auto incomplete = decoder.Flush())
    reporter.Report(*incomplete);
}

// Reports every frame that comes over the server's connections until a stop signal; a frame is
// never joined across two connections.
void Serve(LoopbackServer& server, FrameReporter& reporter, const StopSignals& stop) {
  FrameDecoder decoder;
  while (stop.Received() == 0) {
    const bool connected = server.ClientFd() >= 0;
    pollfd fds[] = {
        {stop.Fd(), POLLIN, 0}, {server.ListenFd(), POLLIN, 0}, {server.ClientFd(), POLLIN, 0}};
    const int ready = poll(fds, connected ? 3 : 2, decoder.Waiting() ? kIncompleteAfterMs : -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      throw std::system_error(errno, std::generic_category(), "poll");
    if (stop.Received() != 0)
      break;
    if (ready == 0) {
      if (const auto incomplete = decoder.Flush())
        reporter.Report(*incomplete);
      continue;
    }
    if (fds[1].revents & POLLIN) {
      if (const std::string peer = server.Accept(); !peer.empty())
        Print(stderr,
              QStringLiteral("orvix-sim: %1 connected\n").arg(QString::fromStdString(peer)));
    }
    if (connected && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      const std::string bytes = server.Read();
      for (const DecodedFrame& frame : decoder.Feed(bytes))
        reporter.Report(frame);
      if (server.ClientFd() < 0) {
        if (const auto incomplete = decoder.Flush())
          reporter.Report(*incomplete);
        Print(stderr, QStringLiteral("orvix-sim: the sender disconnected\n"));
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
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);

  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  const SimCommandLine line = ParseSimCommandLine(arguments);
  const char* runtimeDir = getenv("XDG_RUNTIME_DIR");
  const bool inRuntimeDir = runtimeDir != nullptr && runtimeDir[0] == '/';
  const std::string defaultLink = DefaultLinkPath(runtimeDir, geteuid());
  const SettingsPlace place = DefaultSettingsPlace(RunningExecutablePath());
  switch (line.action) {
    case SimCommandLine::Action::Help:
      Print(stdout, SimHelpText(QString::fromLocal8Bit(defaultLink), PathToText(place.file)));
      return EX_OK;
    case SimCommandLine::Action::Version:
      Print(stdout, QStringLiteral("orvix-sim %1\n").arg(QLatin1String(kOrvixVersion)));
      return EX_OK;
    case SimCommandLine::Action::Error:
      Print(stderr, QStringLiteral("orvix-sim: %1\nTry 'orvix-sim --help'.\n").arg(line.error));
      return EX_USAGE;
    case SimCommandLine::Action::Run:
      break;
  }

  try {
    const StopSignals stop;
    const StoredNames names(line.settings ? IniFile(TextToPath(*line.settings))
                                          : IniFile(place.file, place.formerFile));
    if (line.tcp) {
      LoopbackServer server(*line.tcp);
      FrameReporter reporter(names, line.json);
      reporter.Announce(server.Name(), "raw TCP, loopback only");
      Serve(server, reporter, stop);
      return EX_OK;
    }
    std::string linkPath = defaultLink;
    if (line.link) {
      // Absolute, so the printed path works from any folder.
      linkPath = std::filesystem::absolute(TextToPath(*line.link)).native();
    } else if (!inRuntimeDir) {
      PrepareLinkFolder(std::filesystem::path(defaultLink).parent_path().native());
    }
    PseudoTerminal pty;
    const SimLink link(linkPath, pty.SlavePath());
    FrameReporter reporter(names, line.json);
    reporter.Announce(link.Path(), pty.SlavePath());
    Listen(pty, reporter, stop);
  } catch (const std::exception& error) {
    Print(stderr, QStringLiteral("orvix-sim: %1\n").arg(QString::fromLocal8Bit(error.what())));
    return EXIT_FAILURE;
  }
  return EX_OK;
}
