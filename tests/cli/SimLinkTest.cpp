// Where orvix-sim puts its link, and what it does with what it finds there.
#include "cli/SimLink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// The runtime folder is used only when it is set, non-empty and absolute. Otherwise the link goes
// under /tmp/orvix-<uid>, for example uid 0 gives /tmp/orvix-0/orvix-sim.
TEST(SimLink, DefaultPlaceIsTheUsersRuntimeFolderElseAFolderOfTheirOwnInTmp) {
  const struct {
    const char* runtimeDir;
    uid_t uid;
    const char* path;
  } cases[] = {
      {"/run/user/1000", 1000, "/run/user/1000/orvix-sim"},
      {nullptr, 1000, "/tmp/orvix-1000/orvix-sim"},
      {"", 0, "/tmp/orvix-0/orvix-sim"},
      {"run/user/1000", 1000, "/tmp/orvix-1000/orvix-sim"},  // not absolute: not usable
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultLinkPath(c.runtimeDir, c.uid), c.path)
        << (c.runtimeDir ? c.runtimeDir : "unset");
}

class SimLinkTest : public testing::Test {
 protected:
  // The link's target: a file that exists, as a live run's line does.
  std::string Target() {
    const std::string target = Path("line");
    // Writes one byte so that the target exists.
    std::ofstream(target).put('x');
    return target;
  }
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }
  static std::string LinkTarget(const std::string& path) {
    std::error_code error;
    // With the error_code overload, a path that is not a link gives an empty string instead of
    // throwing.
    return fs::read_symlink(path, error).native();
  }
  // The message of the std::runtime_error that make raises; empty when none.
  template <typename Make>
  static std::string ErrorOf(Make make) {
    try {
      // Only std::runtime_error is caught, so any other exception escapes and fails the test.
      make();
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return {};
  }

  QTemporaryDir folder_;
};

TEST_F(SimLinkTest, MakesTheLinkAndRemovesItAtTheEnd) {
  const std::string link = Path("sim");
  const std::string target = Target();
  {
    const SimLink made(link, target);
    EXPECT_EQ(LinkTarget(link), target);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST_F(SimLinkTest, ReplacesTheLinkOfAnEndedRun) {
  const std::string link = Path("sim");
  // A link to a line that no longer exists counts as left by an ended run, so it is replaced.
  fs::create_symlink("/dev/pts/no-such-line", link);
  const std::string target = Target();
  const SimLink made(link, target);
  EXPECT_EQ(LinkTarget(link), target);
}

TEST_F(SimLinkTest, LeavesAloneWhatIsNotAStaleLink) {
  const std::string target = Target();
  const std::string live = Path("live");
  fs::create_symlink(target, live);
  const std::string file = Path("file");
  std::ofstream(file) << "keep";

  // A link whose target exists is refused, and so is a regular file. The checks after these show
  // that neither is changed.
  EXPECT_EQ(ErrorOf([&] { SimLink(live, target); }),
            live + " already leads to " + target +
                ": another orvix-sim may be running (stop it, or remove the link when it is "
                "stale, or choose another place with --link PATH)");
  EXPECT_EQ(ErrorOf([&] { SimLink(file, target); }),
            file +
                " exists and is not a link; it is left alone (remove it, or choose another "
                "place with --link PATH)");
  EXPECT_EQ(LinkTarget(live), target);
  // 4 is the size of "keep", so the file's content is still there.
  EXPECT_EQ(fs::file_size(file), 4u);
  EXPECT_NE(ErrorOf([&] { SimLink(Path("no-folder/sim"), target); }), "");
}

TEST_F(SimLinkTest, LeavesALinkThatLeadsElsewhereByTheEnd) {
  const std::string link = Path("sim");
  const std::string other = Path("other");
  {
    const SimLink made(link, Target());
    // Swaps in a link to another place while the SimLink still lives. The destructor must then
    // leave it, since it no longer leads to its own target.
    fs::remove(link);
    fs::create_symlink(other, link);
  }
  EXPECT_EQ(LinkTarget(link), other);
}

TEST_F(SimLinkTest, FolderOutsideTheRuntimeFolderIsMadePrivateAndMustStaySo) {
  const std::string folder = Path("orvix-1000");
  PrepareLinkFolder(folder);
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The folder is made with mode 0700, so only its owner can reach it.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  PrepareLinkFolder(folder);  // already there: fine

  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // A folder that others can read or enter is refused, not fixed.
  EXPECT_NE(ErrorOf([&] { PrepareLinkFolder(folder); }), "") << "open to others";
  const std::string planted = Path("planted");
  fs::create_directory_symlink(folder, planted);
  // The folder is made private again, so only the link itself can cause the refusal that follows.
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_NE(ErrorOf([&] { PrepareLinkFolder(planted); }), "") << "a link to a folder";
}

}  // namespace
