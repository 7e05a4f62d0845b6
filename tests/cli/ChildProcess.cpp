/*
 * Runs a program in a forked child whose stdout and stderr feed pipes read by the parent. Before
 * exec the child applies ChildSetup: an output file in place of stdout, environment changes, a
 * file-size limit, and running as nobody when root. ReadLine returns stdout a line at a time
 * within a deadline. Wait polls for exit while draining both pipes, so a child that writes a lot
 * cannot block on a full pipe. The destructor kills and reaps a child not yet waited for.
 * RunProgram builds a child, waits and gathers the rest of its output and errors.
 */
#include "tests/cli/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Clamps to zero so poll always gets a non-negative timeout, and zero makes poll return at once.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

// Appends what fd has to text; false at its end.
bool ReadSome(int fd, std::string& text) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0)
    text.append(buffer, std::size_t(n));
  // EOF (n == 0) and real errors give false. Interrupted or would-block reads give true, so
  // callers keep going.
  return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

// In the child, before exec: only async-signal-safe calls, then _exit on failure.
[[noreturn]] void StartChild(const std::string& program, const std::vector<std::string>& arguments,
                             const ChildSetup& setup, int out, int err, const passwd* nobody) {
  if (setup.outputFile) {
    // Opened before the dup2 below, so the file replaces the pipe as stdout.
    const int file = ::open(setup.outputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
      _exit(126);
    out = file;
  }
  // The pipes were made O_CLOEXEC, so only these dup2 copies survive the exec.
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  for (const auto& [name, value] : setup.environment) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  if (setup.fileSizeLimit) {
    // Both the soft and the hard limit are set.
    const rlimit limit{rlim_t(*setup.fileSizeLimit), rlim_t(*setup.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (setup.asNobody && geteuid() == 0) {
    // Supplementary groups and the gid are dropped before the uid, because after setuid a non-root
    // process can no longer change them. Any failure ends the child with 126 rather than running
    // it as root.
    if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
        setuid(nobody->pw_uid) != 0)
      _exit(126);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildSetup& setup) {
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return;
  }
  // Looked up in the parent, because getpwnam is not async-signal-safe and cannot be called
  // between fork and exec.
  const passwd* nobody = getpwnam("nobody");
  pid_ = fork();
  if (pid_ == 0)
    StartChild(program, arguments, setup, out[1], err[1], nobody);
  ::close(out[1]);
  ::close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  if (pid_ < 0)
    ADD_FAILURE() << "fork";
}

ChildProcess::~ChildProcess() {
  // A negative status_ means the child has not been reaped yet.
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ::close(outFd_);
  ::close(errFd_);
}

std::optional<std::string> ChildProcess::ReadLine(int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t end = out_.find('\n');
    if (end != std::string::npos) {
      // The newline is dropped, and anything after it stays buffered for the next call.
      std::string line = out_.substr(0, end);
      out_.erase(0, end + 1);
      return line;
    }
    pollfd ready{outFd_, POLLIN, 0};
    // A timeout, a poll error or EOF gives nullopt, and a partial line stays in out_.
    if (poll(&ready, 1, MsLeft(deadline)) <= 0 || !ReadSome(outFd_, out_))
      return std::nullopt;
  }
}

void ChildProcess::CloseOutput() {
  ::close(outFd_);
  // Setting -1 makes poll in Drain ignore this descriptor, since poll skips negative descriptors.
  outFd_ = -1;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0 && status_ < 0)
    kill(pid_, signal);
}

int ChildProcess::Wait(int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (status_ < 0 && pid_ > 0) {
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      // Death by signal is reported as 128 plus the signal number, as shells do: SIGKILL (9) gives
      // 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    // On timeout the child is left running, and the destructor kills it later.
    if (MsLeft(deadline) == 0)
      return -1;
    // Emptying the pipes while waiting keeps a chatty child from blocking in write and never
    // exiting.
    Drain(0);
    usleep(5000);
  }
  // Picks up output written just before the exit.
  Drain(0);
  return status_;
}

void ChildProcess::Drain(int timeoutMs) {
  pollfd fds[] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  while (poll(fds, 2, timeoutMs) > 0) {
    bool more = false;
    if (fds[0].revents)
      more |= ReadSome(outFd_, out_);
    if (fds[1].revents)
      more |= ReadSome(errFd_, err_);
    // Both ends at EOF: poll would keep reporting hang-up, so the loop stops here.
    if (!more)
      break;
  }
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildSetup& setup) {
  ChildProcess child(program, arguments, setup);
  RunResult result;
  result.status = child.Wait();
  result.out = child.RestOfOutput();
  result.err = child.Errors();
  return result;
}
