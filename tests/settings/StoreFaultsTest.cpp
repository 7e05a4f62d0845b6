// The store under faults: each case sets up a file or folder as the field has it, then a process
// (this one's child: limited, or not root) reads the key and writes it. A write either lands whole
// or is refused with "Unable to write to <path>", the old file byte for byte and nothing left
// behind; reads never block.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/IniFileError.h"
#include "settings/IniSnapshot.h"
#include "tests/settings/DiskFaults.h"
#include "tests/settings/Utf16Bytes.h"

namespace {

namespace fs = std::filesystem;

// What a case made: the folder, the path the store is opened on, the file a write goes to.
struct Scene {
  fs::path dir;
  fs::path settings;
  fs::path target;
  std::vector<std::function<void()>> undo;  // run before the folder is removed
};

// Who writes: this process's user, the same with a small file-size limit, or (when this is
// root) the user nobody.
enum class Writer { ThisUser, FileSizeLimit, NotRoot };
enum class Outcome { Written, Refused };

struct FaultCase {
  std::string name;
  bool needsRoot;
  // Sets the scene up around scene.settings; returns why the case cannot run here, or empty.
  std::function<std::string(Scene&)> prepare;
  Writer writer;
  QByteArray read;  // what the key reads before the write
  Outcome outcome;
  std::optional<QByteArray> after = std::nullopt;  // the target's bytes after a write that lands
  std::function<void(const Scene&)> check = [](const Scene&) {};
};

// A settings file of 40,009 bytes: the key written, then many key names.
QByteArray NamesFile(const QByteArray& value) {
  QByteArray file = "[s]\r\nk=" + value + "\r\n[\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR0]\r\n";
  for (int n = 1; file.size() < 40000; ++n)
    file += "\xB0\xB4\xBC\xFC" + QByteArray::number(n) + "=\xD2\xF4\xC1\xBF\xBC\xD3\r\n";
  return file;
}

const QByteArray kOld = NamesFile("old");
const QByteArray kNew = NamesFile("new name");
constexpr char kNewValue[] = "new name";

std::string PutOld(Scene& scene) {
  return PutFileAt(scene.target, kOld) ? "" : "cannot write the old file";
}

std::function<std::string(Scene&)> PutContent(const QByteArray& content) {
  return [content](Scene& scene) {
    return PutFileAt(scene.target, content) ? "" : "cannot write the old file";
  };
}

// The names in folder but the writers' lock file, which stays once made.
std::vector<std::string> NamesButTheLock(const fs::path& folder) {
  std::vector<std::string> names = NamesIn(folder);
  std::erase(names, "SaveIRpatch.ini.lock");
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The folder takes no new file from the writer, while the file itself is the writer's to change
// in place: the case where a write once fell back to rewriting the file in place.
std::string FolderRefusesNewFiles(Scene& scene) {
  if (IsRoot()) {
    // Root writes anywhere: the writer is nobody, owning the file and the folder.
    fs::permissions(scene.dir.parent_path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    if (::chown(scene.dir.c_str(), NobodyUser(), NobodyGroup()) != 0 ||
        ::chown(scene.target.c_str(), NobodyUser(), NobodyGroup()) != 0) {
      return "cannot give the folder to nobody";
    }
  }
  fs::permissions(scene.dir, fs::perms::owner_read | fs::perms::owner_exec);
  scene.undo.push_back([dir = scene.dir] { fs::permissions(dir, fs::perms::owner_all); });
  return "";
}

// A folder everyone may write, holding root's file with mode: for writers that are not root.
std::function<std::string(Scene&)> RootsFileInOpenFolder(fs::perms mode) {
  return [mode](Scene& scene) {
    fs::permissions(scene.dir.parent_path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(scene.dir, fs::perms::all);
    if (!PutOld(scene).empty())
      return std::string("cannot write the old file");
    fs::permissions(scene.target, mode);
    return std::string();
  };
}

std::vector<FaultCase> FaultCases() {
  return {
      {"ShortWriteAtFileSizeLimit", false, PutOld, Writer::FileSizeLimit, "old", Outcome::Refused},
      {"NoSpaceLeft", true,
       [](Scene& scene) {
         if (const std::string reason = OwnMountNamespace(); !reason.empty())
           return reason;
         // Room for the old file, not for a second copy beside it.
         if (::mount("tmpfs", scene.dir.c_str(), "tmpfs", 0, "size=64k") != 0)
           return std::string("cannot mount a small file system");
         scene.undo.push_back([dir = scene.dir] { ::umount2(dir.c_str(), MNT_DETACH); });
         return PutOld(scene);
       },
       Writer::ThisUser, "old", Outcome::Refused},
      {"ReadOnlyFileEvenForRoot", true,
       [](Scene& scene) {
         const std::string failed = PutOld(scene);
         fs::permissions(scene.target,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return failed;
       },
       Writer::ThisUser, "old", Outcome::Refused, std::nullopt,
       [](const Scene& scene) { EXPECT_EQ(ModeOf(scene.target) & 07777, 0444u); }},
      {"FolderTakesNoNewFileAndNoWriteInPlace", false,
       [](Scene& scene) {
         const std::string failed = PutOld(scene);
         return failed.empty() ? FolderRefusesNewFiles(scene) : failed;
       },
       Writer::NotRoot, "old", Outcome::Refused},
      {"OwnerGroupAndModeKept", true,
       [](Scene& scene) {
         const std::string failed = PutOld(scene);
         if (::chown(scene.target.c_str(), NobodyUser(), NobodyGroup()) != 0)
           return std::string("cannot give the file to nobody");
         fs::permissions(scene.target,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return failed;
       },
       Writer::ThisUser, "old", Outcome::Written, kNew,
       [](const Scene& scene) {
         struct stat status {};
         ASSERT_EQ(::stat(scene.target.c_str(), &status), 0);
         EXPECT_EQ(status.st_uid, NobodyUser());
         EXPECT_EQ(status.st_gid, NobodyGroup());
         EXPECT_EQ(status.st_mode & 07777, 0640u);
       }},
      {"ModeKept", false,
       [](Scene& scene) {
         const std::string failed = PutOld(scene);
         fs::permissions(scene.target,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
         return failed;
       },
       Writer::ThisUser, "old", Outcome::Written, kNew,
       [](const Scene& scene) { EXPECT_EQ(ModeOf(scene.target) & 07777, 0604u); }},
      {"NewFileGetsTheDefaultMode", false, [](Scene&) { return std::string(); }, Writer::ThisUser,
       "def", Outcome::Written, "[s]\r\nk=new name\r\n",
       [](const Scene& scene) {
         EXPECT_EQ(ModeOf(scene.target) & 07777, 0666u & ~CurrentUmask());
       }},
      {"ForeignOwnerCannotBeKeptByOtherUser", true,
       RootsFileInOpenFolder(fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                fs::perms::others_exec)),
       Writer::NotRoot, "old", Outcome::Refused, std::nullopt,
       [](const Scene& scene) {
         struct stat status {};
         ASSERT_EQ(::stat(scene.target.c_str(), &status), 0);
         EXPECT_EQ(status.st_uid, 0u);
       }},
      {"NoWritePermissionForThisWriter", true,
       RootsFileInOpenFolder(fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read),
       Writer::NotRoot, "old", Outcome::Refused},
      {"SymbolicLinksStayLinks", false,
       [](Scene& scene) {
         // Relative links, each read from its own folder: SaveIRpatch.ini -> hop/link.ini ->
         // ../real/SaveIRpatch.ini.
         fs::create_directory(scene.dir / "hop");
         fs::create_directory(scene.dir / "real");
         fs::create_symlink("hop/link.ini", scene.settings);
         fs::create_symlink("../real/SaveIRpatch.ini", scene.dir / "hop" / "link.ini");
         scene.target = scene.dir / "real" / "SaveIRpatch.ini";
         return PutOld(scene);
       },
       Writer::ThisUser, "old", Outcome::Written, kNew,
       [](const Scene& scene) {
         EXPECT_EQ(fs::read_symlink(scene.settings), "hop/link.ini");
         EXPECT_EQ(fs::read_symlink(scene.dir / "hop" / "link.ini"), "../real/SaveIRpatch.ini");
       }},
      {"LinkToAMissingFileCreatesIt", false,
       [](Scene& scene) {
         fs::create_directory(scene.dir / "real");
         fs::create_symlink("real/SaveIRpatch.ini", scene.settings);
         scene.target = scene.dir / "real" / "SaveIRpatch.ini";
         return std::string();
       },
       Writer::ThisUser, "def", Outcome::Written, "[s]\r\nk=new name\r\n",
       [](const Scene& scene) { EXPECT_TRUE(fs::is_symlink(scene.settings)); }},
      {"LoopOfLinks", false,
       [](Scene& scene) {
         fs::create_symlink("other.ini", scene.settings);
         fs::create_symlink("SaveIRpatch.ini", scene.dir / "other.ini");
         return std::string();
       },
       Writer::ThisUser, "def", Outcome::Refused},
      {"Fifo", false,
       [](Scene& scene) {
         return ::mkfifo(scene.settings.c_str(), 0644) == 0 ? "" : "cannot make a FIFO";
       },
       Writer::ThisUser, "def", Outcome::Refused, std::nullopt,
       [](const Scene& scene) { EXPECT_TRUE(S_ISFIFO(ModeOf(scene.settings))); }},
      {"LinkToADevice", false,
       [](Scene& scene) {
         // Root could replace a device in /dev: root's case gets a device node of its own (the
         // numbers of /dev/null), so that a faulty write harms nothing.
         fs::path device = "/dev/null";
         if (IsRoot()) {
           device = scene.dir / "device";
           if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
             return std::string("cannot make a device node");
         }
         fs::create_symlink(device, scene.settings);
         scene.target = device;
         return std::string();
       },
       Writer::ThisUser, "def", Outcome::Refused, std::nullopt,
       [](const Scene& scene) {
         EXPECT_EQ(fs::read_symlink(scene.settings), scene.target);
         EXPECT_TRUE(fs::is_character_file(scene.target));
       }},
      {"Utf16FileStaysUtf16", false, PutContent(Utf16("[s]\r\nk=old\r\n")), Writer::ThisUser, "old",
       Outcome::Written, Utf16("[s]\r\nk=new name\r\n")},
      {"Utf16WithALoneSurrogateIsNotRewritten", false,
       PutContent(Utf16("[s]\r\nk=old\r\n") + QByteArray("\x00\xD8", 2)), Writer::ThisUser, "old",
       Outcome::Refused},
      {"Utf16WithAnOddLastByteIsNotRewritten", false, PutContent(Utf16("[s]\r\nk=old\r\n") + "x"),
       Writer::ThisUser, "old", Outcome::Refused},
  };
}

// Names the case in failure reports instead of dumping it.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

// What the child found; the exit code.
enum Result : int {
  kWritten = 0,
  kRefused = 1,
  kWriterNotSetUp = 2,
  kWrongRead = 3,
  kWrongMessage = 4,
  kOtherError = 5,
};

class StoreFault : public testing::TestWithParam<FaultCase> {
 protected:
  void TearDown() override {
    for (auto undo = scene_.undo.rbegin(); undo != scene_.undo.rend(); ++undo)
      (*undo)();
  }

  // Reads the key, then writes it, in a child set up as the case's writer.
  ChildEnd ReadAndWrite(const FaultCase& c) const {
    const fs::path settings = scene_.settings;
    const rlim_t limit = static_cast<rlim_t>(kOld.size());
    return RunInChild([&c, settings, limit] {
      if (c.writer == Writer::FileSizeLimit && !LimitFileSize(limit))
        return kWriterNotSetUp;
      if (c.writer == Writer::NotRoot && IsRoot() && !BecomeNobody())
        return kWriterNotSetUp;
      IniFile ini(settings);
      if (ini.ReadString("s", "k", "def") != c.read ||
          ini.Snapshot().ReadString("s", "k", "def") != c.read) {
        return kWrongRead;
      }
      try {
        ini.WriteString("s", "k", kNewValue);
        return kWritten;
      } catch (const IniFileError& e) {
        return std::string(e.what()) == "Unable to write to " + settings.native() ? kRefused
                                                                                  : kWrongMessage;
      } catch (...) {
        return kOtherError;
      }
    });
  }

  QTemporaryDir temporary_;
  Scene scene_;
};

TEST_P(StoreFault, WriteLandsWholeOrIsRefusedLeavingTheOldFile) {
  const FaultCase& c = GetParam();
  if (c.needsRoot && !IsRoot())
    GTEST_SKIP() << "needs root";
  ASSERT_TRUE(temporary_.isValid());
  scene_.dir = fs::path(temporary_.path().toStdString()) / "place";
  ASSERT_TRUE(fs::create_directory(scene_.dir));
  scene_.settings = scene_.dir / "SaveIRpatch.ini";
  scene_.target = scene_.settings;
  if (const std::string reason = c.prepare(scene_); !reason.empty())
    GTEST_SKIP() << reason;
  const QByteArray before = FileBytesAt(scene_.target);
  const fs::path targetFolder = scene_.target.parent_path();
  const std::vector<std::string> namesBefore = NamesButTheLock(targetFolder);

  const ChildEnd end = ReadAndWrite(c);
  ASSERT_TRUE(end.exited) << Describe(end);
  ASSERT_NE(end.code, kWriterNotSetUp);
  ASSERT_NE(end.code, kWrongRead) << "the key did not read " << c.read.toStdString();
  ASSERT_EQ(end.code, c.outcome == Outcome::Written ? kWritten : kRefused) << Describe(end);

  if (c.outcome == Outcome::Written) {
    EXPECT_EQ(FileBytesAt(scene_.target), c.after.value());
    EXPECT_EQ(IniFile(scene_.settings).ReadString("s", "k", "def"), kNewValue);
  } else {
    EXPECT_EQ(FileBytesAt(scene_.target), before) << "the old file changed";
    EXPECT_EQ(NamesButTheLock(targetFolder), namesBefore) << "a leftover, or a file made";
  }
  c.check(scene_);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreFault, testing::ValuesIn(FaultCases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return info.param.name;
                         });

// The file after the write of number n: the key, then about 256 KiB of key names, so that a write
// takes long enough to be caught in the middle.
QByteArray Version(qint64 n) {
  static const QByteArray names = [] {
    QByteArray text;
    for (int k = 0; text.size() < 256 * 1024; ++k) {
      text += "[\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR" + QByteArray::number(k) + "]\r\n";
      for (int n = 1; n <= 100; ++n)
        text += "\xB0\xB4\xBC\xFC" + QByteArray::number(n) + "=\xD2\xF4\xC1\xBF\xBC\xD3\r\n";
    }
    return text;
  }();
  return "[s]\r\nk=" + QByteArray::number(n) + "\r\n" + names;
}

// Returns the number n whose Version the bytes are, or -1 for any other bytes.
qint64 VersionOf(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf("\r\n", 7);
  bool ok = false;
  const qint64 n = end < 0 ? -1 : bytes.sliced(7, end - 7).toLongLong(&ok);
  return ok && bytes == Version(n) ? n : -1;
}

struct KillCase {
  std::string name;
  std::function<std::string(Scene&)> prepare;
  Writer writer;
  bool writesLand;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.name;
}

class KilledWriter : public testing::TestWithParam<KillCase> {
 protected:
  void TearDown() override {
    for (auto undo = scene_.undo.rbegin(); undo != scene_.undo.rend(); ++undo)
      (*undo)();
  }

  QTemporaryDir temporary_;
  Scene scene_;
};

TEST_P(KilledWriter, LeavesTheOldFileOrTheNewOneNeverAMix) {
  const KillCase& c = GetParam();
  ASSERT_TRUE(temporary_.isValid());
  scene_.dir = fs::path(temporary_.path().toStdString()) / "place";
  ASSERT_TRUE(fs::create_directory(scene_.dir));
  scene_.settings = scene_.target = scene_.dir / "SaveIRpatch.ini";
  ASSERT_TRUE(PutFileAt(scene_.target, Version(0)));
  if (const std::string reason = c.prepare(scene_); !reason.empty())
    GTEST_SKIP() << reason;

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("kill times seeded with " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> killAfterMicroseconds(0, 40000);
  constexpr int kRounds = 30;
  qint64 last = 0;
  int roundsThatWrote = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // Writes one new number after another until killed.
      if (c.writer == Writer::NotRoot && IsRoot() && !BecomeNobody())
        ::_exit(1);
      IniFile ini(scene_.settings);
      for (qint64 n = qint64{round} * 1000000;; ++n) {
        try {
          ini.WriteString("s", "k", QByteArray::number(n));
        } catch (const IniFileError&) {
        }
      }
    }
    ::usleep(static_cast<useconds_t>(killAfterMicroseconds(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

    const qint64 found = VersionOf(FileBytesAt(scene_.target));
    ASSERT_GE(found, 0) << "round " << round << ": the file is neither the old nor a new one";
    roundsThatWrote += found != last ? 1 : 0;
    last = found;
  }
  if (c.writesLand) {
    EXPECT_GT(roundsThatWrote, 0) << "no write landed: the kills proved nothing";
    // What the kills left beside the file goes with the next write.
    IniFile(scene_.settings).WriteString("s", "k", "after the kills");
    EXPECT_EQ(NamesButTheLock(scene_.dir), std::vector<std::string>{"SaveIRpatch.ini"});
  } else {
    EXPECT_EQ(last, 0) << "a write landed where none can";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledWriter,
    testing::Values(
        KillCase{"WritableFolder", [](Scene&) { return std::string(); }, Writer::ThisUser, true},
        KillCase{"FolderTakesNoNewFile", FolderRefusesNewFiles, Writer::NotRoot, false}),
    [](const testing::TestParamInfo<KillCase>& info) { return info.param.name; });

}  // namespace
