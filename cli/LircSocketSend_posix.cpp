#include "cli/LircSocketSend.h"

#include "cmdline/ExitStatus.h"
#include "cmdline/StopSignals.h"
#include "cmdline/Utf8Text.h"
#include "link/PortLock.h"
#include "link/TtyRoots.h"
#include "lirc/LircSocketPath.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>
#include <system_error>

namespace {

constexpr int kReplyTimeoutMs = 60000;  // a send with repeats may take the whole hold bound

// Returns the channel (1..8) a channel-select frame selects, or nothing for another frame.
std::optional<int> SelectedChannel(const std::string& frame) {
  if (frame.size() != 8 || static_cast<unsigned char>(frame[2]) == 0x01)
    return std::nullopt;
  return static_cast<unsigned char>(frame[5]);
}

// Returns whether process pid has device open, as far as this user may see.
bool HasOpen(pid_t pid, const std::string& device) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(device, error);
  if (error)
    return false;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError) == target)
      return true;
  }
  return false;
}

class UnixSocketSend : public LircSocketSend {
 public:
  explicit UnixSocketSend(int fd) : fd_(fd) {}
  ~UnixSocketSend() override { close(fd_); }
  UnixSocketSend(const UnixSocketSend&) = delete;
  UnixSocketSend& operator=(const UnixSocketSend&) = delete;

  Failure Send(const std::vector<SendStep>& steps, const StopSignals& stop) override {
    // Every key needs the channel it goes to, and the last channel a key after it, before
    // anything is sent: the protocol has no frame for a channel alone.
    std::vector<int> channels(steps.size(), 0);  // a key step's channel, 0 for the others
    int channel = 0;
    std::optional<std::size_t> unkeyed;  // the last channel step while no key followed it
    int frames = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].frame.empty())
        continue;
      if (const std::optional<int> selected = SelectedChannel(steps[i].frame)) {
        channel = *selected;
        unkeyed = i;
        continue;
      }
      if (channel == 0)
        return Inexpressible(steps[i].what);
      channels[i] = channel;
      unkeyed.reset();
      ++frames;
    }
    if (unkeyed)
      return Inexpressible(steps[*unkeyed].what);

    int sent = 0;
    const auto progress = [&] {
      return std::to_string(sent) + " of " + std::to_string(frames) + " key frames sent";
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (stop.Received() != 0)
        break;
      if (steps[i].frame.empty()) {
        stop.Sleep(steps[i].waitMs);
        continue;
      }
      if (channels[i] == 0)
        continue;  // a channel: it goes with the keys after it
      const int key = static_cast<unsigned char>(steps[i].frame[1]);
      const std::string failure = SendOnce(channels[i], key);
      if (!failure.empty()) {
        return {"sending " + steps[i].what + " through the socket failed [" + ValidUtf8(failure) +
                    "]; " + progress(),
                kExitIoError};
      }
      ++sent;
    }
    if (const int signal = stop.Received(); signal != 0) {
      return {"stopped by " + ValidUtf8(StopSignals::NameOf(signal)) + "; " + progress(),
              128 + signal};
    }
    return {};
  }

 private:
  static Failure Inexpressible(const std::string& what) {
    return {what +
                " cannot be sent through the lircd socket of the program that holds the port: a "
                "key needs a channel action before it, and a channel a key after it; nothing sent",
            kExitUnavailable};
  }

  // Returns empty when the server answered SUCCESS, else why not.
  std::string SendOnce(int channel, int key) {
    const std::string request =
        "SEND_ONCE IR" + std::to_string(channel) + " " + std::to_string(key) + "\n";
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      return std::string("the socket refused the request: ") + strerror(errno);
    }
    // BEGIN, the request, SUCCESS or ERROR, [DATA, count, lines], END.
    std::vector<std::string> lines;
    while (lines.empty() || lines.back() != "END") {
      std::optional<std::string> line = ReadLine();
      if (!line)
        return "no answer from the socket";
      lines.push_back(std::move(*line));
    }
    if (lines.size() >= 3 && lines[2] == "SUCCESS")
      return {};
    return lines.size() >= 6 && lines[3] == "DATA" ? lines[5] : "refused";
  }

  std::optional<std::string> ReadLine() {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, kReplyTimeoutMs) <= 0)
        return std::nullopt;
      char chunk[512];
      const ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got <= 0)
        return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  int fd_;
  std::string buffer_;
};

}  // namespace

std::unique_ptr<LircSocketSend> LircSocketSend::ToHolderOf(
    const std::string& device, const std::optional<std::filesystem::path>& socketPath) {
  const std::filesystem::path path = socketPath.value_or(DefaultLircSocketPath());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path)
    return nullptr;
  strcpy(address.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return nullptr;
  ucred peer{};
  socklen_t size = sizeof peer;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    close(fd);
    return nullptr;
  }
  // Only the program that holds this very port may take its frames.
  const std::optional<PortHolder> holder = FindLockHolder(device, TtyRoots{});
  if (!(holder && holder->pid == peer.pid) && !HasOpen(peer.pid, device)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<UnixSocketSend>(fd);
}
