/*
 * Runs the lircd server as one poll loop on its own thread: listeners accept connections into a
 * map of clients keyed by a rising id, each client's bytes are cut into lines and answered through
 * LircCommands, and a request that yields frames is handed to the target. The target reports a
 * send's end from any thread by posting to a Mailbox whose pipe wakes poll; the loop then queues
 * the answer and resumes that client. While a send is out the client is not read, so answers keep
 * request order. Held-key frames due from LircCommands go out the same way under client id 0.
 */
#include "lirc/LircServer.h"

#include "lirc/private/LircLineReader.h"
#include "lirc/private/LircListeners.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = LircCommands::Clock;

// Replies waiting past this many bytes stop the reading of a client's further requests.
constexpr std::size_t kMaxPendingReply = 16 * 1024;
// One recv per ready client per round takes at most this many bytes.
constexpr std::size_t kReadChunk = 4096;

// Ends of sends, handed from the target's threads to the server's. Shared with the callbacks, so
// that a send ending after the server is gone finds it still there.
class Mailbox {
 public:
  // One finished send: the client that asked, the frames it carried, and the target's failure
  // text, empty on success.
  struct Ended {
    std::uint64_t client;  // 0: a held key's frame
    LircFrames frames;
    std::string failure;
  };

  // Both pipe ends are non-blocking, so Wake never stalls a target thread and Take can drain
  // without blocking the loop.
  Mailbox() {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw LircServerError(std::string("cannot start the lircd server: ") + std::strerror(errno));
    }
  }
  ~Mailbox() {
    close(wake_[0]);
    close(wake_[1]);
  }
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  int WakeFd() const { return wake_[0]; }

  void Post(Ended ended) {
    {
      std::lock_guard lock(mutex_);
      ended_.push_back(std::move(ended));
    }
    Wake();
  }
  void Wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);  // a full pipe wakes already
  }
  std::vector<Ended> Take() {
    char drain[256];
    // Draining before taking the list means an entry posted after the drain still leaves a byte in
    // the pipe, so the loop at worst wakes once with nothing to do and never sleeps on a posted
    // entry.
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    std::lock_guard lock(mutex_);
    return std::exchange(ended_, {});
  }

 private:
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::vector<Ended> ended_;
};

// One connection's state; while busy it is not read and further lines wait in reader, and fd is -1
// once CloseIdlest has already closed it.
struct Client {
  int fd = -1;
  std::string origin;
  LircLineReader reader;
  std::string reply;             // bytes not yet written
  bool busy = false;             // a send is out; its answer comes first
  bool ended = false;            // the client will send nothing more
  bool closing = false;          // close at the end of this round
  std::optional<LircStep> step;  // the send that is out
  std::string echo;              // its request line
  Clock::time_point lastHeard;

  explicit Client(std::size_t maxLine) : reader(maxLine) {}
};

// Names a connection for the operator: address and port for IPv4 or IPv6 peers, otherwise the
// connection's id, e.g. id 3 of a Unix socket gives "lirc unix#3".
std::string PeerName(int fd, std::uint64_t id) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  char text[INET6_ADDRSTRLEN] = "";
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
    if (peer.ss_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(&peer);
      inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      return "lirc " + std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
    }
    if (peer.ss_family == AF_INET6) {
      const auto* in = reinterpret_cast<const sockaddr_in6*>(&peer);
      inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
      return "lirc [" + std::string(text) + "]:" + std::to_string(ntohs(in->sin6_port));
    }
  }
  return "lirc unix#" + std::to_string(id);
}

}  // namespace

// Touched only by the loop's thread once Run starts, except stop, set by the destructor, the
// mailbox, reached by callbacks through weak references, and listeners, filled before the thread
// starts and read by TcpPort.
struct LircServer::Loop {
  LircTarget& target;
  LircServerOptions options;
  LircCommands commands;
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
  std::vector<LircListener> listeners;
  std::map<std::uint64_t, Client> clients;
  std::uint64_t lastId = 0;
  // Until this time listeners are polled without POLLIN, after accepting ran out of descriptors
  // and no client could be closed.
  Clock::time_point acceptPausedUntil{};
  std::atomic<bool> stop{false};
  std::thread thread;

  Loop(LircTarget& t, LircServerOptions o)
      : target(t), options(std::move(o)), commands(target, options.commands) {}

  // Runs after the thread has joined; CloseListener also removes the socket file when it is still
  // this server's.
  ~Loop() {
    for (auto& [id, client] : clients) {
      if (client.fd >= 0) {
        close(client.fd);
      }
    }
    for (LircListener& listener : listeners) {
      CloseListener(listener);
    }
  }

  void Run() {
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> polledIds;
    while (!stop.load()) {
      const Clock::time_point now = Clock::now();
      polled.clear();
      polledIds.clear();
      // Slot 0 is the wake pipe, then one slot per listener, then one per client; polledIds maps
      // client slots back to ids.
      polled.push_back({mailbox->WakeFd(), POLLIN, 0});
      const bool accepting = now >= acceptPausedUntil;
      for (const LircListener& listener : listeners) {
        polled.push_back({listener.fd, static_cast<short>(accepting ? POLLIN : 0), 0});
      }
      for (auto& [id, client] : clients) {
        short events = 0;
        // A busy client is not read so its answers stay in request order, and one holding 16 KiB
        // of unsent replies is not read until it takes them.
        if (!client.busy && !client.ended && client.reply.size() < kMaxPendingReply) {
          events |= POLLIN;
        }
        if (!client.reply.empty()) {
          events |= POLLOUT;
        }
        polled.push_back({client.fd, events, 0});
        polledIds.push_back(id);
      }
      poll(polled.data(), polled.size(), Timeout(now, accepting));
      // The destructor wakes the pipe after setting stop, so poll returns and the loop ends
      // without serving anything more.
      if (stop.load()) {
        break;
      }
      // Ends of sends are handled first, so a finished answer is queued before the clients' own
      // events are served.
      for (Mailbox::Ended& ended : mailbox->Take()) {
        Ended(ended);
      }
      for (LircFrames& frames : commands.TakeDueFrames(Clock::now())) {
        SendHeld(std::move(frames));
      }
      for (std::size_t i = 0; i < listeners.size(); ++i) {
        if (polled[1 + i].revents & POLLIN) {
          Accept(listeners[i].fd);
        }
      }
      const std::size_t first = 1 + listeners.size();
      for (std::size_t i = 0; i < polledIds.size(); ++i) {
        const auto found = clients.find(polledIds[i]);
        if (found != clients.end()) {
          Serve(found->first, found->second, polled[first + i].revents);
        }
      }
      // Entries are erased only here, after every event of the round, so no Client reference taken
      // earlier in the round outlives its entry.
      std::erase_if(clients, [](auto& entry) {
        if (entry.second.closing && entry.second.fd >= 0) {
          close(entry.second.fd);
        }
        return entry.second.closing;
      });
    }
  }

  // Sleeps until the next held-key frame is due or the accept pause ends, whichever is earlier; -1
  // waits with no deadline. E.g. a frame due in 2.3 ms rounds up to 3 ms, and a wait over a minute
  // is cut to 60000 ms, after which the loop recomputes.
  int Timeout(Clock::time_point now, bool accepting) const {
    std::optional<Clock::time_point> next = commands.NextDue();
    if (!accepting && (!next || acceptPausedUntil < *next)) {
      next = acceptPausedUntil;
    }
    if (!next) {
      return -1;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
  }

  void Accept(int listenFd) {
    // At most 64 connections per listener per round, so a flood of connects cannot starve the
    // clients already served.
    for (int round = 0; round < 64; ++round) {
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: make room, or wait a little rather than spin on the listener.
          if (!CloseIdlest()) {
            acceptPausedUntil = Clock::now() + std::chrono::milliseconds(100);
            return;
          }
          continue;
        }
        // Any other error, EAGAIN included, ends this round's accepting.
        return;
      }
      // At the limit the idlest client gives way; when every client has a send out, the new
      // connection is closed at once.
      if (clients.size() >= options.maxClients && !CloseIdlest()) {
        close(fd);
        continue;
      }
      // Ids only rise, so an id carried by a send's callback never names a later connection.
      const std::uint64_t id = ++lastId;
      Client client(options.maxLine);
      client.fd = fd;
      client.origin = PeerName(fd, id);
      client.lastHeard = Clock::now();
      clients.emplace(id, std::move(client));
    }
  }

  // Closes the connection heard from least recently that has no send out; false when none.
  bool CloseIdlest() {
    // Clients with a send out are skipped, so the end of their send still finds them.
    Client* idlest = nullptr;
    for (auto& [id, client] : clients) {
      if (!client.busy && !client.closing && (!idlest || client.lastHeard < idlest->lastHeard)) {
        idlest = &client;
      }
    }
    if (!idlest) {
      return false;
    }
    // Its descriptor is freed now, its entry erased at the end of the round.
    close(idlest->fd);
    // Set to -1 so neither the end-of-round erase nor the Loop's destructor closes the number
    // again, which may by then belong to a new connection.
    idlest->fd = -1;
    idlest->closing = true;
    return true;
  }

  void Serve(std::uint64_t id, Client& client, short revents) {
    if (client.closing) {
      return;
    }
    // The connection is unusable, so its pending replies are abandoned.
    if (revents & (POLLERR | POLLNVAL)) {
      client.closing = true;
      return;
    }
    if (revents & POLLIN) {
      char chunk[kReadChunk];
      const ssize_t n = recv(client.fd, chunk, sizeof chunk, 0);
      if (n > 0) {
        client.lastHeard = Clock::now();
        client.reader.Feed({chunk, static_cast<std::size_t>(n)});
      } else if (n == 0) {
        client.ended = true;
      } else if (errno != EAGAIN && errno != EINTR) {
        client.closing = true;
        return;
      }
    } else if (revents & POLLHUP) {
      // Gone both ways: nobody is left to read an answer.
      client.closing = true;
      return;
    }
    // Runs even when nothing was read, so a client that only became writable gets its pending
    // replies sent.
    Pump(id, client);
  }

  // Answers the client's complete requests until one sends frames or the replies pile up, writes
  // what it can, and closes a client that has ended and has nothing left.
  void Pump(std::uint64_t id, Client& client) {
    std::string line;
    // Stops at a send so later lines wait until its answer is queued; Ended resumes by calling
    // Pump again.
    while (!client.busy && client.reply.size() < kMaxPendingReply) {
      const LircLineReader::Event event = client.reader.Next(line);
      if (event == LircLineReader::Event::None) {
        break;
      }
      if (event == LircLineReader::Event::TooLong) {
        // The dropped line gets an empty echo; with maxLine 4096 the reason reads "line too long:
        // more than 4096 bytes".
        client.reply +=
            FormatReply("", LircReply::Error("line too long: more than " +
                                             std::to_string(options.maxLine) + " bytes"));
        continue;
      }
      LircStep step = commands.Handle(line, client.origin, Clock::now());
      if (!step.frames) {
        client.reply += FormatReply(line, step.reply);
        continue;
      }
      client.busy = true;
      client.echo = line;
      client.step = std::move(step);
      // The callback holds only a weak reference and copies of id and frames, so it may run on any
      // thread after the client or the whole server is gone.
      std::weak_ptr<Mailbox> mailboxRef = mailbox;
      const LircFrames frames = *client.step->frames;
      target.Send(frames.send, [mailboxRef, id, frames](std::string failure) {
        if (const std::shared_ptr<Mailbox> box = mailboxRef.lock()) {
          box->Post({id, frames, std::move(failure)});
        }
      });
    }
    Write(client);
    // An ended client is closed only after its last send is answered and every reply byte is
    // written.
    if (client.ended && !client.busy && client.reply.empty()) {
      client.closing = true;
    }
  }

  void Write(Client& client) {
    while (!client.reply.empty() && !client.closing) {
      const ssize_t n =
          send(client.fd, client.reply.data(), client.reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        client.reply.erase(0, static_cast<std::size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
      } else {
        client.closing = true;  // gone in the middle of an answer
      }
    }
  }

  // Routes a finished send back: id 0 to the held-key bookkeeping, a known client to its queued
  // answer, which clears busy and resumes its lines.
  void Ended(Mailbox::Ended& ended) {
    if (ended.client == 0) {
      commands.HeldFramesEnded(ended.frames, ended.failure);
      return;
    }
    const auto found = clients.find(ended.client);
    if (found == clients.end()) {
      // The client left before its answer; a hold it began still counts.
      if (ended.frames.hold) {
        // The reply is dropped since nobody is left to receive it; only Finish's effect on the
        // commands' state is kept.
        commands.Finish({LircReply::Success(), ended.frames}, ended.failure);
      }
      return;
    }
    Client& client = found->second;
    // The echo and step were kept on the client because the Pump call that started the send has
    // long returned.
    client.reply += FormatReply(client.echo, commands.Finish(*client.step, ended.failure));
    client.busy = false;
    client.step.reset();
    Pump(found->first, client);
  }

  // Sends a due held-key frame batch with no client behind it; id 0 tells Ended to hand its end to
  // HeldFramesEnded.
  void SendHeld(LircFrames frames) {
    std::weak_ptr<Mailbox> mailboxRef = mailbox;
    const LircFrames copy = frames;
    target.Send(frames.send, [mailboxRef, copy](std::string failure) {
      if (const std::shared_ptr<Mailbox> box = mailboxRef.lock()) {
        box->Post({0, copy, std::move(failure)});
      }
    });
  }
};

// Listeners are opened before the thread starts, so a throw leaves no thread to stop, and
// destroying the Loop closes any listener already opened.
LircServer::LircServer(LircTarget& target, LircServerOptions options)
    : loop_(std::make_unique<Loop>(target, std::move(options))) {
  if (!loop_->options.socketPath.empty()) {
    loop_->listeners.push_back(ListenOnUnixSocket(loop_->options.socketPath));
  }
  if (!loop_->options.tcpAddress.empty()) {
    loop_->listeners.push_back(ListenOnTcp(loop_->options.tcpAddress));
  }
  // The thread gets the raw Loop pointer; the Loop outlives it because the destructor joins before
  // loop_ is released.
  loop_->thread = std::thread([loop = loop_.get()] { loop->Run(); });
}

// Setting stop before waking makes the woken loop see it right after poll returns.
LircServer::~LircServer() {
  loop_->stop.store(true);
  loop_->mailbox->Wake();
  loop_->thread.join();
}

// Only a TCP listener has a non-zero port, so this finds it in either order of opening.
int LircServer::TcpPort() const noexcept {
  for (const LircListener& listener : loop_->listeners) {
    if (listener.port != 0) {
      return listener.port;
    }
  }
  return 0;
}
