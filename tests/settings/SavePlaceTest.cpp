// Where the settings live: the executable's folder, the Save folder and the settings file, or the
// user's folder when the executable's cannot hold them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

#include "settings/PathText.h"
#include "settings/SettingsPlace.h"
#include "settings/private/FolderKeepsSettings.h"
#include "settings/private/SavePlace.h"
#include "tests/settings/DiskFaults.h"

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Compared on native strings, so the exact bytes of the folder, including its trailing separator,
// must match.
struct DirCase {
  std::filesystem::path executable;
  std::filesystem::path directory;
};

// The folder keeps its trailing separator and is empty when the path has no separator: "/orvix"
// gives "/" and "orvix" gives "".
TEST(SavePlace, ExecutableDirectoryUpToLastSeparator) {
  // A GBK character whose second byte is 0x5C, the byte of a backslash.
  const std::string backslashByte = "\x81\x5C";
  const DirCase cases[] = {
      {"/opt/orvix/orvix", "/opt/orvix/"},
      {"/orvix", "/"},
      {"/opt/orvix/", "/opt/orvix/"},
      {"orvix", ""},
      {"", ""},
      {"/opt/" + backslashByte + "/orvix", "/opt/" + backslashByte + "/"},
      {"/opt/a" + backslashByte + "orvix", "/opt/"},
#ifdef Q_OS_WIN
      {"C:\\Orvix\\orvix.exe", "C:\\Orvix\\"},
      {"C:orvix.exe", "C:"},
      {"C:\\Orvix/sub\\orvix.exe", "C:\\Orvix/sub\\"},
#else
      {"dir\\orvix", ""},
      // Any bytes in a name: GBK bytes that are not UTF-8.
      {"/opt/\xBA\xEC\xCD\xE2/orvix", "/opt/\xBA\xEC\xCD\xE2/"},
#endif
  };
  for (const DirCase& c : cases) {
    // On failure the input path is printed with its bytes escaped.
    EXPECT_EQ(ExecutableDirectory(c.executable).native(), c.directory.native())
        << testing::PrintToString(c.executable.native());
  }
}

// The Save folder sits beside the executable, and the settings file name is the Save folder's path
// with "IRpatch.ini" appended rather than a file inside it: "/opt/orvix/Save" becomes
// "/opt/orvix/SaveIRpatch.ini".
TEST(SavePlace, SaveFolderAndSettingsFileBesideTheExecutable) {
  const std::filesystem::path saveDir = SaveFolderFor("/opt/orvix/orvix");
  EXPECT_EQ(saveDir.native(), "/opt/orvix/Save");
  EXPECT_EQ(SettingsFileFor(saveDir).native(), "/opt/orvix/SaveIRpatch.ini");
}

struct PlaceCase {
  const char* what;
  // Going by the rows, the braced facts are, in order: whether the executable's folder is
  // writable, the XDG_CONFIG_HOME value, the HOME value, and a further home used when HOME cannot
  // serve.
  PlaceFacts facts;
  const char* file;
  const char* saveDir;
  const char* formerFile;
};

// Traced through the rows: a writable executable folder wins and ignores every home value.
// Otherwise an absolute XDG_CONFIG_HOME gives its Orvix folder, then an absolute HOME gives
// .config/Orvix, then the further home. Relative values are skipped. With no usable home at all,
// the executable's folder is used anyway and formerFile stays empty.
TEST(SettingsPlace, BesideAWritableExecutableElseInTheUsersFolder) {
  const PlaceCase cases[] = {
      {"writable folder",
       {true, "/cfg", "/home/op", "/home/op"},
       "/opt/orvix/SaveIRpatch.ini",
       "/opt/orvix/Save",
       ""},
      {"read-only folder",
       {false, "", "/home/op", "/home/account"},
       "/home/op/.config/Orvix/SaveIRpatch.ini",
       "/home/op/.config/Orvix/Save",
       "/opt/orvix/SaveIRpatch.ini"},
      {"XDG_CONFIG_HOME given",
       {false, "/cfg/\xBA\xEC", "/home/op", "/home/account"},
       "/cfg/\xBA\xEC/Orvix/SaveIRpatch.ini",
       "/cfg/\xBA\xEC/Orvix/Save",
       "/opt/orvix/SaveIRpatch.ini"},
      {"XDG_CONFIG_HOME relative",
       {false, "cfg", "/home/op", ""},
       "/home/op/.config/Orvix/SaveIRpatch.ini",
       "/home/op/.config/Orvix/Save",
       "/opt/orvix/SaveIRpatch.ini"},
      {"no HOME",
       {false, "", "", "/home/account"},
       "/home/account/.config/Orvix/SaveIRpatch.ini",
       "/home/account/.config/Orvix/Save",
       "/opt/orvix/SaveIRpatch.ini"},
      {"HOME relative",
       {false, "", "op", "/home/account"},
       "/home/account/.config/Orvix/SaveIRpatch.ini",
       "/home/account/.config/Orvix/Save",
       "/opt/orvix/SaveIRpatch.ini"},
      {"no home at all", {false, "", "", ""}, "/opt/orvix/SaveIRpatch.ini", "/opt/orvix/Save", ""},
  };
  for (const PlaceCase& c : cases) {
    // Every row uses the same executable, so only the facts vary; the file name does not follow
    // the executable's name.
    const SettingsPlace place = SettingsPlaceFor("/opt/orvix/Orvix", c.facts);
    EXPECT_EQ(place.file.native(), c.file) << c.what;
    EXPECT_EQ(place.saveDir.native(), c.saveDir) << c.what;
    EXPECT_EQ(place.formerFile.native(), c.formerFile) << c.what;
  }
}

// A folder under a fresh temporary folder that others may enter, so that nobody can look at it.
class FolderCheck : public testing::Test {
 protected:
  FolderCheck() {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
    fs::create_directory(folder_);
  }

  QTemporaryDir dir_;
  // Members initialise in declaration order, so dir_ exists before these paths are taken from it.
  // elsewhere_ is bin's parent, an existing folder other than bin.
  fs::path folder_ = TextToPath(dir_.filePath("bin"));
  fs::path elsewhere_ = TextToPath(dir_.path());
};

// The check refuses when the second path names the folder itself, including with a trailing
// separator or through "..". It accepts when the second path names another folder or a missing
// one. A missing or empty first path keeps nothing.
TEST_F(FolderCheck, AFolderThisProcessMayWriteKeepsSettingsUnlessProgramsAreInstalledThere) {
  EXPECT_TRUE(FolderKeepsSettings(folder_, elsewhere_));
  EXPECT_TRUE(FolderKeepsSettings(folder_ / "", "/nonexistent/bin"));
  EXPECT_FALSE(FolderKeepsSettings(folder_, folder_));
  EXPECT_FALSE(FolderKeepsSettings(folder_ / "", folder_ / ".." / "bin"));
  EXPECT_FALSE(FolderKeepsSettings(folder_ / "missing", elsewhere_));
  EXPECT_FALSE(FolderKeepsSettings("", elsewhere_));
}

TEST_F(FolderCheck, AFolderWithoutWritePermissionKeepsNoSettings) {
  // Read and enter for all, write for none.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
  // The child reports by exit code: 0 means the folder was refused, 1 means it was accepted, and 2
  // means root could not become nobody; only 0 passes.
  const auto check = [this] { return FolderKeepsSettings(folder_, "/nonexistent") ? 1 : 0; };
  // Permissions do not stop root: the check runs as nobody then.
  const ChildEnd end = RunInChild([&] { return IsRoot() && !BecomeNobody() ? 2 : check(); });
  EXPECT_TRUE(end.exited && end.code == 0) << Describe(end);
}

TEST_F(FolderCheck, AReadOnlyMountKeepsNoSettingsEvenForRoot) {
  // The mount is made inside a child with its own mount namespace so it stays out of sight of
  // other processes. Code 3 marks a host where this cannot be done and becomes a skip, not a
  // failure.
  const ChildEnd end = RunInChild([this] {
    if (!OwnMountNamespace().empty())
      return 3;
    // A read-only mount over bin stops writes even for root, whom the permission bits alone do not
    // stop.
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
      return 3;
    return FolderKeepsSettings(folder_, "/nonexistent") ? 1 : 0;
  });
  if (end.exited && end.code == 3)
    GTEST_SKIP() << "no read-only mount can be made here";
  EXPECT_TRUE(end.exited && end.code == 0) << Describe(end);
}

class CreateDirectory : public testing::Test {
 protected:
  QTemporaryDir dir_;
  // Declared after dir_ so that the path is taken from an existing temporary folder; Save does not
  // exist yet at the start of each test.
  QString save_ = dir_.filePath("Save");
  std::filesystem::path savePath_ = TextToPath(save_);
};

TEST_F(CreateDirectory, CreatesAMissingFolder) {
  CreateDirectoryIfMissing(savePath_);
  EXPECT_TRUE(QFileInfo(save_).isDir());
}

TEST_F(CreateDirectory, LeavesAnExistingFolderAlone) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("Save"));
  QFile inside(save_ + "/keep");
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  CreateDirectoryIfMissing(savePath_);
  EXPECT_TRUE(QFileInfo(save_).isDir());
  EXPECT_TRUE(QFileInfo::exists(save_ + "/keep"));
}

// The call reports nothing: a plain file named Save is neither replaced nor changed, and its bytes
// stay as they were.
TEST_F(CreateDirectory, PlainFileOfThatNameStaysSilently) {
  QFile file(save_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("data");
  file.close();
  CreateDirectoryIfMissing(savePath_);
  EXPECT_TRUE(QFileInfo(save_).isFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "data");
}

// Only the last level is created, so a missing parent stays missing and the call still fails
// silently.
TEST_F(CreateDirectory, MissingParentIsSilent) {
  const QString nested = dir_.filePath("missing/Save");
  CreateDirectoryIfMissing(TextToPath(nested));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
}

}  // namespace
