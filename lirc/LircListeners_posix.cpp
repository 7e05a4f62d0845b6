/*
 * Opens and closes the server's listening sockets, all nonblocking and close-on-exec: a
 * Unix-domain socket at a path or a TCP socket at [HOST:]PORT. At a path it makes a missing
 * folder, replaces a leftover socket only when nothing answers there, and sets mode 0600. Failures
 * throw LircServerError with the system's text.
 */
#include "lirc/private/LircListeners.h"

#include "lirc/LircServer.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
  throw LircServerError(what + ": " + std::strerror(error));
}

sockaddr_un UnixAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  // The path must leave room in sun_path for its terminating NUL.
  if (text.empty() || text.size() >= sizeof address.sun_path) {
    throw LircServerError("cannot listen at " + text + ": not a usable socket path");
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// Returns whether a server accepts connections at address.
bool Answers(const sockaddr_un& address) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) {
    return false;
  }
  // Any other failure, such as a refused connection, marks the socket as one left behind by a
  // server that has ended.
  const bool answers =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
      errno == EAGAIN;  // alive, its queue full
  close(probe);
  return answers;
}

}  // namespace

LircListener ListenOnUnixSocket(const std::filesystem::path& path) {
  const sockaddr_un address = UnixAddress(path);
  const std::string where = "cannot listen at " + path.native();
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    // Only the last folder is made, with mode 0700; a missing folder above it makes the call fail.
    if (errno != ENOENT || mkdir(folder.c_str(), 0700) != 0) {
      Fail(where + ": its folder cannot be made", errno);
    }
  }
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      throw LircServerError(where + ": the path is taken by a file that is not a socket");
    }
    if (Answers(address)) {
      throw LircServerError(where + ": another server is listening there");
    }
    // The socket of a server that has ended.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      Fail(where, errno);
    }
  }
  LircListener listener;
  listener.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener.fd < 0) {
    Fail(where, errno);
  }
  if (bind(listener.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(listener.fd);
    Fail(where, error);
  }
  listener.file = path;
  // The inode is read back so that CloseListener removes only this socket, not one that another
  // server puts at the path later.
  if (chmod(path.c_str(), 0600) != 0 || listen(listener.fd, 128) != 0 ||
      lstat(path.c_str(), &info) != 0) {
    const int error = errno;
    // fileId is not recorded yet, so CloseListener would leave the file behind; it is unlinked
    // here instead.
    CloseListener(listener);
    unlink(path.c_str());
    Fail(where, error);
  }
  listener.fileId = info.st_ino;
  return listener;
}

LircListener ListenOnTcp(const std::string& address) {
  std::string host = "127.0.0.1";
  std::string port = address;
  // The last colon splits host from port, so "[::1]:8765" gives ::1 and 8765. With no colon, the
  // whole text is the port and the host is 127.0.0.1.
  const std::size_t colon = address.rfind(':');
  if (colon != std::string::npos) {
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    }
  }
  const std::string where = "cannot listen at " + address;
  if (host.empty() || port.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
      port.size() > 5 || std::stoi(port) > 65535) {
    throw LircServerError(where + ": not an address of the form [HOST:]PORT");
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int lookup = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  if (lookup != 0) {
    throw LircServerError(where + ": " + gai_strerror(lookup));
  }
  int error = EADDRNOTAVAIL;
  LircListener listener;
  // The first address that binds and listens is kept. error holds the last failure, or
  // EADDRNOTAVAIL when no address was tried.
  for (addrinfo* a = found; a != nullptr && listener.fd < 0; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 128) != 0) {
      error = errno;
      close(fd);
      continue;
    }
    listener.fd = fd;
  }
  freeaddrinfo(found);
  if (listener.fd < 0) {
    Fail(where, error);
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // Reads back the port actually bound, which differs from the one asked for only when port 0 was
  // given.
  getsockname(listener.fd, reinterpret_cast<sockaddr*>(&bound), &length);
  listener.port =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  return listener;
}

void CloseListener(LircListener& listener) {
  if (listener.fd >= 0) {
    close(listener.fd);
    listener.fd = -1;
  }
  struct stat info {};
  // Unlinks the path only while it is still the socket this listener made.
  if (!listener.file.empty() && lstat(listener.file.c_str(), &info) == 0 &&
      info.st_ino == listener.fileId) {
    unlink(listener.file.c_str());
  }
  listener.file.clear();
}
