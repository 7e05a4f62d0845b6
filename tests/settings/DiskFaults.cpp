/*
 * Puts files and processes into fault states for settings-store tests: the immutable flag, the
 * file-size limit, the nobody user and a private mount namespace. RunInChild forks, so that
 * limits, identity changes and crashes stay in the child; the child reports back through its exit
 * code or the signal that killed it. The byte and folder readers return marker strings or empty
 * lists instead of throwing, so failure reports still print.
 */
#include "tests/settings/DiskFaults.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

bool IsRoot() {
  return ::geteuid() == 0;
}

bool SetImmutable(const fs::path& path, bool on) {
  // Flags can be read and set through a read-only descriptor. The current flags are read first so
  // that only the immutable bit changes; the descriptor is closed on both paths.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

QByteArray FileBytesAt(const fs::path& path) {
  std::error_code error;
  // The error_code overload does not throw, so a missing path also gives "<not a file>".
  if (!fs::is_regular_file(path, error))
    return "<not a file>";  // never opened: a FIFO would block
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return "<unreadable>";
  // Binary mode with istreambuf_iterator copies every byte without newline translation.
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return QByteArray::fromStdString(bytes);
}

bool PutFileAt(const fs::path& path, QByteArrayView bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), bytes.size());
  // The stream's failbit sticks, so a failed open or write also returns false here.
  return static_cast<bool>(out.flush());
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload, a missing folder gives an empty list instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().native());
  // Sorting makes comparisons independent of directory order.
  std::sort(names.begin(), names.end());
  return names;
}

ChildEnd RunInChild(const std::function<int()>& body, unsigned timeoutSeconds) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(timeoutSeconds);
    // SIGALRM's default action kills the child, which Describe reports as a hang.
    int code = 127;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  ChildEnd end;
  // A failed fork is reported as an exit with code -1.
  if (pid < 0) {
    end.code = -1;
    end.exited = true;
    return end;
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

std::string Describe(const ChildEnd& end) {
  if (end.exited)
    return "exited with " + std::to_string(end.code);
  std::string text = "killed by signal " + std::to_string(end.signal);
  if (end.signal == SIGALRM)
    text += " (it hung)";
  return text;
}

bool LimitFileSize(rlim_t bytes) {
  // With SIGXFSZ ignored, passing the limit returns EFBIG instead of killing the process.
  if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
    return false;
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
    return false;
  // Only the soft limit drops; the hard limit stays as it was.
  limit.rlim_cur = bytes;
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

uid_t NobodyUser() {
  const passwd* user = ::getpwnam("nobody");
  // A fixed id is used when the name is absent from the user database.
  return user != nullptr ? user->pw_uid : 65534;
}

gid_t NobodyGroup() {
  const group* found = ::getgrnam("nogroup");
  return found != nullptr ? found->gr_gid : 65534;
}

bool BecomeNobody() {
  const gid_t group = NobodyGroup();
  const uid_t user = NobodyUser();
  // Groups and group id are dropped first, because once the user id is no longer root they can no
  // longer be changed.
  return ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
         ::setresuid(user, user, user) == 0;
}

std::string OwnMountNamespace() {
  // The static is initialised once per process, so later calls return the first result, failure
  // reason included.
  static const std::string reason = [] {
    if (::unshare(CLONE_NEWNS) != 0)
      return std::string("no mount namespace of its own: ") + std::strerror(errno);
    // Nothing mounted here may reach the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    return std::string();
  }();
  return reason;
}
