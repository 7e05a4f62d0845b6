// The settings file among other writers and other users: concurrent writers of ours lose nothing,
// temporary files a killed writer left are cleared, and root running with another user's HOME
// writes nothing through that user's links.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/IniFileError.h"
#include "settings/SettingsPlace.h"
#include "tests/settings/DiskFaults.h"

namespace {

namespace fs = std::filesystem;

class SharedFile : public testing::Test {
 protected:
  QTemporaryDir temporary_;
  fs::path dir_ = fs::path(temporary_.path().toStdString());
  fs::path settings_ = dir_ / "SaveIRpatch.ini";
};

// Stores keys "<prefix>1".."<prefix>count" under section, each by its own write, again after a
// refusal (a writer kept waiting too long is refused, never silently skipped).
int StoreKeys(const fs::path& settings, const QByteArray& section, const QByteArray& prefix,
              int count) {
  IniFile ini(settings);
  for (int n = 1; n <= count; ++n) {
    for (int attempt = 0;; ++attempt) {
      try {
        ini.WriteString(section, prefix + QByteArray::number(n), "1");
        break;
      } catch (const IniFileError&) {
        if (attempt == 10)
          return 1;
      }
    }
  }
  return 0;
}

TEST_F(SharedFile, TwoWritersOfOursLoseNoKeyOfEachOther) {
  ASSERT_TRUE(PutFileAt(settings_, "[a]\r\n[b]\r\n"));
  constexpr int kKeys = 150;
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::alarm(120);
    ::_exit(StoreKeys(settings_, "b", "k", kKeys));
  }
  const int mine = StoreKeys(settings_, "a", "k", kKeys);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other writer failed";
  ASSERT_EQ(mine, 0);

  const IniFile ini(settings_);
  std::vector<std::string> lost;
  for (const char* section : {"a", "b"}) {
    for (int n = 1; n <= kKeys; ++n) {
      const QByteArray key = "k" + QByteArray::number(n);
      if (ini.ReadString(section, key, "") != "1")
        lost.push_back(std::string(section) + "/" + key.toStdString());
    }
  }
  EXPECT_TRUE(lost.empty()) << lost.size() << " keys lost, first " << lost.front();
}

// Opens path and takes an exclusive flock on it, as a writer does on its temporary file.
int HoldLocked(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST_F(SharedFile, TheNextWriteRemovesTemporaryFilesNoProcessHolds) {
  ASSERT_TRUE(PutFileAt(settings_, "[s]\r\nk=old\r\n"));
  const QByteArray full(40000, 'x');
  const std::vector<std::string> leftovers = {".SaveIRpatch.ini.a1b2c3d4",
                                              ".SaveIRpatch.ini.zz009xyq"};
  for (const std::string& name : leftovers)
    ASSERT_TRUE(PutFileAt(dir_ / name, full));
  // A live writer's file, and names that are not a temporary file of ours.
  const std::vector<std::string> kept = {
      ".SaveIRpatch.ini.live0000",  ".SaveIRpatch.ini.A1B2C3D4", ".SaveIRpatch.ini.a1b2c3",
      ".SaveIRpatch.ini.a1b2c3d4e", ".Other.ini.a1b2c3d4",       "SaveIRpatch.ini.a1b2c3d4",
  };
  for (const std::string& name : kept)
    ASSERT_TRUE(PutFileAt(dir_ / name, full));
  // A link of that pattern is not followed, and stays.
  ASSERT_TRUE(PutFileAt(dir_ / "linked", full));
  fs::create_symlink("linked", dir_ / ".SaveIRpatch.ini.link0000");
  const int live = HoldLocked(dir_ / ".SaveIRpatch.ini.live0000");
  ASSERT_GE(live, 0);

  IniFile(settings_).WriteString("s", "k", "new");
  ::close(live);

  EXPECT_EQ(FileBytesAt(settings_), "[s]\r\nk=new\r\n");
  for (const std::string& name : leftovers)
    EXPECT_FALSE(fs::exists(dir_ / name)) << name << " stayed";
  for (const std::string& name : kept)
    EXPECT_EQ(FileBytesAt(dir_ / name), full) << name << " was touched";
  EXPECT_TRUE(fs::is_symlink(dir_ / ".SaveIRpatch.ini.link0000"));
  EXPECT_EQ(FileBytesAt(dir_ / "linked"), full);
}

// Root with another user's HOME: the user's place, with what that user (nobody) owns in it.
struct UsersPlaceCase {
  const char* name;
  // Sets up home/.config/Orvix around the settings file; returns the file a write would reach.
  std::function<fs::path(const fs::path& orvix, const fs::path& rootsFile)> prepare;
  bool written;
};

bool GiveToNobody(const fs::path& path) {
  return ::lchown(path.c_str(), NobodyUser(), NobodyGroup()) == 0;
}

std::vector<UsersPlaceCase> UsersPlaceCases() {
  return {
      {"NobodysLinkToRootsFile",
       [](const fs::path& orvix, const fs::path& rootsFile) {
         GiveToNobody(orvix);
         fs::create_symlink(rootsFile, orvix / "SaveIRpatch.ini");
         GiveToNobody(orvix / "SaveIRpatch.ini");
         return rootsFile;
       },
       false},
      {"NobodysLinkInRootsFolder",
       [](const fs::path& orvix, const fs::path& rootsFile) {
         fs::create_symlink(rootsFile, orvix / "SaveIRpatch.ini");
         GiveToNobody(orvix / "SaveIRpatch.ini");
         return rootsFile;
       },
       false},
      {"NobodysFile",
       [](const fs::path& orvix, const fs::path&) {
         PutFileAt(orvix / "SaveIRpatch.ini", "[s]\r\nk=old\r\n");
         GiveToNobody(orvix);
         GiveToNobody(orvix / "SaveIRpatch.ini");
         return orvix / "SaveIRpatch.ini";
       },
       false},
      {"NobodysFolderLinkToRootsFolder",
       [](const fs::path& orvix, const fs::path& rootsFile) {
         fs::remove(orvix);
         fs::create_symlink(rootsFile.parent_path(), orvix);
         GiveToNobody(orvix);
         return rootsFile;
       },
       false},
      {"RootsOwnLink",
       [](const fs::path& orvix, const fs::path& rootsFile) {
         fs::create_symlink(rootsFile, orvix / "SaveIRpatch.ini");
         return rootsFile;
       },
       true},
  };
}

void PrintTo(const UsersPlaceCase& c, std::ostream* os) {
  *os << c.name;
}

class UsersPlace : public testing::TestWithParam<UsersPlaceCase> {
 protected:
  QTemporaryDir temporary_;
  fs::path dir_ = fs::path(temporary_.path().toStdString());
};

TEST_P(UsersPlace, RootWritesOnlyThroughWhatRootOwns) {
  const UsersPlaceCase& c = GetParam();
  if (!IsRoot())
    GTEST_SKIP() << "needs root";
  // home/.config/Orvix is nobody's home; root's own file lies in root/ beside it.
  const fs::path orvix = dir_ / "home" / ".config" / "Orvix";
  fs::create_directories(orvix);
  fs::create_directory(dir_ / "root");
  const fs::path rootsFile = dir_ / "root" / "SaveIRpatch.ini";
  ASSERT_TRUE(PutFileAt(rootsFile, "[s]\r\nk=root\r\n"));
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  ASSERT_TRUE(GiveToNobody(dir_ / "home") && GiveToNobody(dir_ / "home" / ".config"));
  const fs::path reached = c.prepare(orvix, rootsFile);
  const QByteArray before = FileBytesAt(reached);

  PlaceFacts facts;
  facts.home = dir_ / "home";
  const SettingsPlace place = SettingsPlaceFor(dir_ / "bin" / "Orvix", facts);
  ASSERT_EQ(place.file, orvix / "SaveIRpatch.ini");
  PrepareSettingsPlace(place);
  IniFile ini(place.file, place.formerFile);
  if (c.written) {
    ini.WriteString("s", "k", "new");
    EXPECT_EQ(FileBytesAt(reached), "[s]\r\nk=new\r\n");
    return;
  }
  try {
    ini.WriteString("s", "k", "new");
    ADD_FAILURE() << "written through " << reached;
  } catch (const IniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + place.file.native());
  }
  EXPECT_EQ(FileBytesAt(reached), before);
  // Nothing made there either: no Save folder, no lock file, no temporary file.
  std::vector<std::string> expected = {"SaveIRpatch.ini"};
  EXPECT_EQ(NamesIn(reached.parent_path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsersPlace, testing::ValuesIn(UsersPlaceCases()),
                         [](const testing::TestParamInfo<UsersPlaceCase>& info) {
                           return info.param.name;
                         });

TEST_F(SharedFile, LinksBesideTheExecutableAreFollowedWhoeverOwnsThem) {
  if (!IsRoot())
    GTEST_SKIP() << "needs root";
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "SaveIRpatch.ini";
  ASSERT_TRUE(PutFileAt(target, "[s]\r\nk=old\r\n"));
  fs::create_symlink(target, settings_);
  ASSERT_TRUE(GiveToNobody(settings_));

  PlaceFacts facts;
  facts.besideWritable = true;
  const SettingsPlace place = SettingsPlaceFor(dir_ / "Orvix", facts);
  ASSERT_EQ(place.file, settings_);
  IniFile(place.file, place.formerFile).WriteString("s", "k", "new");
  EXPECT_EQ(FileBytesAt(target), "[s]\r\nk=new\r\n");
  EXPECT_TRUE(fs::is_symlink(settings_));
}

}  // namespace
