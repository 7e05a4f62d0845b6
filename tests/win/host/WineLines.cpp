// Runs a command (a Windows test under Wine) with the Wine prefix's COM1 and COM2 on
// pseudo-terminals whose other ends this program holds: what arrives on COM1 is copied into a file
// that the test reads, and COM2 is filled up and never read, so a write to it stalls.
//
// Usage: orvix_wine_lines PREFIX -- COMMAND [ARGS...]
// The command gets ORVIX_WINE_COM1_RECEIVED, the Windows path of COM1's file. Exits with the
// command's exit code, 2 when the lines cannot be set up.

#include "posix/PseudoTerminal.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kReceivedName[] = "orvix-com1-received.bin";
constexpr int kUsageError = 2;

// Copies what the program sends on a line into a file until stopped; the file grows as bytes come.
class LineRecorder {
 public:
  LineRecorder(PseudoTerminal& line, const std::string& file) : line_(line) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
      throw std::runtime_error("cannot create " + file + ": " + strerror(errno));
    thread_ = std::thread([this] { Run(); });
  }
  ~LineRecorder() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  LineRecorder(const LineRecorder&) = delete;
  LineRecorder& operator=(const LineRecorder&) = delete;

 private:
  void Run() {
    while (!stop_) {
      std::string bytes = line_.Read(1, 50);
      if (bytes.empty())
        continue;
      bytes += line_.ReadAll(0);
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
          return;
        if (n > 0)
          done += std::size_t(n);
      }
    }
  }

  PseudoTerminal& line_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Points the prefix's device name (com1) at the line, in place of a link a killed run left.
void LinkPort(PseudoTerminal& line, const std::string& dosdevices, const std::string& name) {
  const std::string link = dosdevices + "/" + name;
  ::unlink(link.c_str());
  line.LinkAt(link);
}

int RunCommand(char** command) {
  const pid_t child = fork();
  if (child < 0)
    throw std::runtime_error(std::string("fork: ") + strerror(errno));
  if (child == 0) {
    execvp(command[0], command);
    std::fprintf(stderr, "orvix_wine_lines: cannot run %s: %s\n", command[0], strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: orvix_wine_lines PREFIX -- COMMAND [ARGS...]\n");
    return kUsageError;
  }
  const std::string prefix = argv[1];
  const std::string dosdevices = prefix + "/dosdevices";
  struct stat info {};
  if (stat(dosdevices.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "orvix_wine_lines: %s is no Wine prefix yet\n", prefix.c_str());
    return kUsageError;
  }
  try {
    PseudoTerminal com1;
    PseudoTerminal com2;
    com2.FillLine();
    LinkPort(com1, dosdevices, "com1");
    LinkPort(com2, dosdevices, "com2");
    // drive_c is the prefix's C: drive.
    const LineRecorder recorder(com1, prefix + "/drive_c/" + kReceivedName);
    setenv("ORVIX_WINE_COM1_RECEIVED", (std::string("C:\\") + kReceivedName).c_str(), 1);
    return RunCommand(argv + 3);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvix_wine_lines: %s\n", error.what());
    return kUsageError;
  }
}
