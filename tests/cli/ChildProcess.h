#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// How a child process is started.
struct ChildSetup {
  // Environment changes: a value sets the variable, none removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // Runs as the user nobody (when the test runs as root).
  bool asNobody = false;
  // The file-size limit in bytes (RLIMIT_FSIZE); none: unchanged.
  std::optional<long> fileSizeLimit;
  // Standard output goes to this file in place of a pipe.
  std::optional<std::string> outputFile;
};

// A program run as a child process; the test reads its standard output line by line and its
// standard error at the end. Killed at destruction if still running.
class ChildProcess {
 public:
  // Starts program with arguments; fails the test when it cannot.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const ChildSetup& setup = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Returns the next line of standard output without its line end, waiting up to timeoutMs;
  // none at the end of the output or when the time runs out.
  std::optional<std::string> ReadLine(int timeoutMs = 5000);
  // Closes the reading end of standard output, as a reader that goes away does.
  void CloseOutput();
  // Sends signal to the child.
  void Signal(int signal);
  // Waits up to timeoutMs for the end; returns the exit code, 128 + the signal that ended it, or
  // -1 when it is still running. Reads what is left of both outputs.
  int Wait(int timeoutMs = 20000);
  // Returns standard output not yet read as lines and standard error, once Wait has returned.
  const std::string& RestOfOutput() const { return out_; }
  const std::string& Errors() const { return err_; }

 private:
  void Drain(int timeoutMs);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  int status_ = -1;
  std::string out_;
  std::string err_;
};

// What a program run to its end did.
struct RunResult {
  int status = -1;  // as ChildProcess::Wait
  std::string out;
  std::string err;
};

// Runs program with arguments to its end (at most 20 s).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const ChildSetup& setup = {});
