/*
 * Starts ser2net as a child process for one test. The constructor finds the program, makes a
 * temporary folder, picks a free loopback port and writes a YAML configuration there. It then
 * forks the child, with the child's output going to a log in that folder. After that it polls the
 * kernel's TCP tables until the port is listening, throwing with the log text if the child ends
 * first or ten seconds pass. Kill sends SIGKILL and reaps the child, and the destructor calls it
 * before removing the folder.
 */
#include "tests/support/Ser2Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto kStartTime = std::chrono::seconds(10);

bool IsExecutable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

// Whether a /proc/net/tcp* table holds a socket in state LISTEN (0A) on port.
bool TableListens(const std::string& table, std::uint16_t port) {
  std::ifstream in(table);
  std::string line;
  std::getline(in, line);  // the heading
  char wanted[8];
  // The table shows each local address as hex address, a colon and four hex digits of port; port
  // 8080 becomes ":1F90", matched at the end of the local field.
  snprintf(wanted, sizeof wanted, ":%04X", unsigned(port));
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (state == "0A" && local.ends_with(wanted))
      return true;
  }
  return false;
}

}  // namespace

std::string Ser2Net::Program() {
  // The first executable path in this order is the one used.
  for (const char* path : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"}) {
    if (IsExecutable(path))
      return path;
  }
  return {};
}

std::uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    throw std::runtime_error("socket: " + std::string(strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding port 0 makes the system pick a free port, which getsockname reads back; the socket is
  // closed again, so the port is only known free at that moment.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const std::string why = strerror(errno);
    ::close(fd);
    throw std::runtime_error("no free port: " + why);
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

bool IsListening(std::uint16_t port) {
  return TableListens("/proc/net/tcp", port) || TableListens("/proc/net/tcp6", port);
}

Ser2Net::Ser2Net(const std::string& device, Mode mode, const std::string& lineSettings,
                 const std::string& extraOptions)
    : mode_(mode) {
  const std::string program = Program();
  if (program.empty())
    throw std::runtime_error("ser2net is not installed");
  // mkdtemp replaces the XXXXXX in place, so pattern must be a writable array.
  char pattern[] = "/tmp/orvix-ser2net-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    throw std::runtime_error("mkdtemp: " + std::string(strerror(errno)));
  folder_ = pattern;
  port_ = FreeLoopbackPort();

  const std::string accepter =
      (mode == Mode::kRfc2217 ? "telnet(rfc2217),tcp,127.0.0.1," : "tcp,127.0.0.1,") +
      std::to_string(port_);
  const std::string config = folder_ + "/ser2net.yaml";
  {
    // The inner block closes the file, flushing it, before the child starts.
    std::ofstream out(config);
    out << "%YAML 1.1\n---\n"
        << "connection: &controller\n"
        << "  accepter: " << accepter << "\n"
        << "  connector: serialdev," << device << "," << lineSettings << ",local\n";
    // extraOptions is written as given, so each of its lines needs its own indentation and line
    // end.
    if (!extraOptions.empty())
      out << "  options:\n" << extraOptions;
  }
  const std::string log = folder_ + "/ser2net.log";
  pid_ = fork();
  if (pid_ < 0)
    throw std::runtime_error("fork: " + std::string(strerror(errno)));
  if (pid_ == 0) {
    // ser2net ends with the test even when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the log cannot be opened, the child keeps the test's own output streams.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    // -n: stay in the foreground; -u: no UUCP lock files in the machine's lock folders.
    execl(program.c_str(), "ser2net", "-n", "-u", "-c", config.c_str(),
          static_cast<char*>(nullptr));
    // This is reached only when execl fails; _exit skips the atexit handlers and stream buffers
    // copied by fork.
    _exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + kStartTime;
  while (!IsListening(port_)) {
    int status = 0;
    // WNOHANG checks without blocking; the child is already reaped here, so pid_ is cleared and no
    // Kill is needed.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("ser2net ended at start: " + Log());
    }
    // A constructor that throws runs no destructor, so the child is killed here or it would
    // outlive the object.
    if (std::chrono::steady_clock::now() > until) {
      Kill();
      throw std::runtime_error("ser2net does not listen: " + Log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Ser2Net::~Ser2Net() {
  Kill();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string Ser2Net::PortName() const {
  return (mode_ == Mode::kRfc2217 ? "rfc2217://127.0.0.1:" : "tcp://127.0.0.1:") +
         std::to_string(port_);
}

void Ser2Net::Kill() {
  // A pid_ of -1 means no child or one already reaped, so repeated Kill calls and the destructor
  // after Kill do nothing.
  if (pid_ <= 0)
    return;
  kill(pid_, SIGKILL);
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::string Ser2Net::Log() const {
  // The file holds the child's stdout and stderr; the result is empty when the file does not
  // exist.
  std::ifstream in(folder_ + "/ser2net.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
