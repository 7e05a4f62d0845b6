// Times programs from their start to their end, which FirstFrameExit puts at the first frame they
// write, and takes their peak memory: two programs in turn (A B A B ...), a few runs first not
// counted; prints each one's medians and the medians of B/A run by run. While it runs it holds a
// pseudo-terminal, linked at --com1 when given, and empties it, so that a program that opens that
// port finds a line that takes its frames.
//
// Usage: startup_timer [--runs N] [--warmup N] [--com1 LINK] [--allow-mib M] [--expect CLASSES]
//                      --preload LIB A B
// (M: what B may hold beyond A, the size of the file it reads; the memory goal is 1.2 A + M).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
  int runs = 11;
  int warmup = 2;
  std::string com1;
  std::string preload;
  // The classes of window that may paint first: the anchors' and the program's main window.
  std::string expect = "QWidget,QMainWindow,MainWindow";
  std::string a;
  std::string b;
  double allowedMiB = 0;  // what B may take beyond A's memory: the settings file's size
};

struct Run {
  double milliseconds = 0;
  double peakMiB = 0;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "startup_timer: %s\n", what.c_str());
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&] {
      if (++i >= argc)
        Die("no value after " + arg);
      return std::string(argv[i]);
    };
    if (arg == "--runs")
      options.runs = std::stoi(value());
    else if (arg == "--warmup")
      options.warmup = std::stoi(value());
    else if (arg == "--com1")
      options.com1 = value();
    else if (arg == "--allow-mib")
      options.allowedMiB = std::stod(value());
    else if (arg == "--expect")
      options.expect = value();
    else if (arg == "--preload")
      options.preload = value();
    else
      programs.push_back(arg);
  }
  if (programs.size() != 2 || options.preload.empty() || options.runs < 1)
    Die("usage: startup_timer [--runs N] [--warmup N] [--com1 LINK] --preload LIB A B");
  options.a = programs[0];
  options.b = programs[1];
  return options;
}

// A pseudo-terminal whose other end is read and thrown away while the timer runs.
class Line {
 public:
  explicit Line(const std::string& link) : link_(link) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
      Die("no pseudo-terminal");
    ::unlink(link_.c_str());
    if (::symlink(::ptsname(master_), link_.c_str()) != 0)
      Die("cannot link " + link_);
    // Held open, so that the line stays up between the programs' runs.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    drain_ = std::thread([this] {
      char buffer[256];
      while (!stop_) {
        struct pollfd in {
          master_, POLLIN, 0
        };
        if (::poll(&in, 1, 50) > 0 && ::read(master_, buffer, sizeof buffer) < 0 && errno != EAGAIN)
          break;
      }
    });
  }
  // Leaves the line as a program's close would have: the program ended without closing it, and
  // the exclusive use it took would refuse the next run.
  void Release() {
    ::ioctl(slave_, TIOCNXCL);
    ::tcflush(slave_, TCIOFLUSH);
  }
  ~Line() {
    stop_ = true;
    drain_.join();
    ::unlink(link_.c_str());
    ::close(slave_);
    ::close(master_);
  }

 private:
  std::string link_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

// Starts program with the offscreen platform and the preloaded library, which must see a window of
// one of the classes expected paint first; waits for its end (30 s at most). Returns its time from
// start to end and its peak memory.
Run Time(const std::string& program, const Options& options, Line* line) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0)
    Die("fork failed");
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("LD_PRELOAD", options.preload.c_str(), 1);
    ::setenv("FIRST_FRAME_EXPECT", options.expect.c_str(), 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::alarm(30);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR)
      Die("wait failed");
  }
  const auto end = std::chrono::steady_clock::now();
  if (line != nullptr)
    line->Release();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
    Die(program + " painted another window first (an error box?)");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Die(program + " did not end at its first frame");
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  auto com1 = options.com1.empty() ? nullptr : std::make_unique<Line>(options.com1);
  for (int i = 0; i < options.warmup; ++i) {
    Time(options.a, options, com1.get());
    Time(options.b, options, com1.get());
  }
  std::vector<double> aMs, bMs, aMiB, bMiB, ratioMs, ratioMiB;
  for (int i = 0; i < options.runs; ++i) {
    const Run a = Time(options.a, options, com1.get());
    const Run b = Time(options.b, options, com1.get());
    aMs.push_back(a.milliseconds);
    bMs.push_back(b.milliseconds);
    aMiB.push_back(a.peakMiB);
    bMiB.push_back(b.peakMiB);
    ratioMs.push_back(b.milliseconds / a.milliseconds);
    ratioMiB.push_back(b.peakMiB / a.peakMiB);
  }
  com1.reset();
  std::printf("%-8s %10s %10s %10s %10s\n", "", "ms min", "ms median", "ms max", "MiB median");
  std::printf("%-8s %10.1f %10.1f %10.1f %10.1f\n", "A", *std::min_element(aMs.begin(), aMs.end()),
              Median(aMs), *std::max_element(aMs.begin(), aMs.end()), Median(aMiB));
  std::printf("%-8s %10.1f %10.1f %10.1f %10.1f\n", "B", *std::min_element(bMs.begin(), bMs.end()),
              Median(bMs), *std::max_element(bMs.begin(), bMs.end()), Median(bMiB));
  std::printf("B/A      time %.3f (median of %d pairs), memory %.3f\n", Median(ratioMs),
              options.runs, Median(ratioMiB));
  std::printf("B/(1.2 A + %.1f MiB) memory %.3f\n", options.allowedMiB,
              Median(bMiB) / (1.2 * Median(aMiB) + options.allowedMiB));
  return 0;
}
