// Where a copy of a small program that starts up as Orvix does keeps its names: in its own folder,
// whatever bytes the folder's name is made of, or in the user's folder when its own is read-only.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/settings/DiskFaults.h"

namespace {

namespace fs = std::filesystem;

// Runs program in folder workingDir with only the environment variables given (as nobody when
// run as root, so that permissions count); returns what it printed, or "<failed>".
std::string OutputOf(const fs::path& program, const fs::path& workingDir,
                     std::vector<std::string> environment = {}) {
  int out[2];
  if (::pipe(out) != 0)
    return "<failed>";
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    if (::chdir(workingDir.c_str()) == 0 && (!IsRoot() || BecomeNobody()))
      ::execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
    ::_exit(126);
  }
  ::close(out[1]);
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "<failed>";
}

// A fresh folder under the system's temporary folder, removed with all it holds, whatever bytes
// the names in it are made of.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string name = (fs::temp_directory_path() / "orvix-XXXXXX").native();
    if (::mkdtemp(name.data()) != nullptr)
      path_ = name;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code error;
    if (path_.empty())
      return;
    // Folders a test made read-only must take removals again.
    for (auto entry = fs::recursive_directory_iterator(path_, error);
         entry != fs::recursive_directory_iterator(); entry.increment(error)) {
      if (entry->is_directory(error) && !entry->is_symlink(error))
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(path_, error);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StartupPlace, AFolderNamedInGbkBytesHoldsTheSettingsAndSaveAndGivesTheTitle) {
  const TemporaryFolder temporary;
  ASSERT_FALSE(temporary.Path().empty());
  const fs::path& root = temporary.Path();
  // 红外工具 in GBK, as unpacked from an archive made on Chinese Windows: not UTF-8.
  const fs::path folder = root / "\xBA\xEC\xCD\xE2\xB9\xA4\xBE\xDF";
  const fs::path elsewhere = root / "cwd";
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_TRUE(fs::create_directory(elsewhere));
  fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  if (IsRoot()) {
    ASSERT_EQ(::chown(folder.c_str(), NobodyUser(), NobodyGroup()), 0);
  }
  const fs::path program = folder / "ORVIX.bin";
  fs::copy_file(ORVIX_STARTUP_PROBE, program);

  const std::string expected =
      "Orvix\n" + (folder / "SaveIRpatch.ini").native() + "\n" + (folder / "Save").native() + "\n";
  EXPECT_EQ(OutputOf(program, elsewhere), expected);
  EXPECT_TRUE(fs::is_directory(folder / "Save"));
  EXPECT_EQ(Contents(folder / "SaveIRpatch.ini"), "[s]\r\nk=v\r\n");
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "something landed in the working folder";
}

// The names of what is in folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().native());
  std::sort(names.begin(), names.end());
  return names;
}

struct UserPlaceCase {
  const char* what;
  bool configHomeGiven;
  const char* configFolder;  // under the test's home
};

// Installed where the user may not write, the program keeps its names in the user's folder,
// starting from the settings file found beside it.
TEST(StartupPlace, AReadOnlyProgramFolderMovesTheNamesToTheUsersFolderOnTheFirstWrite) {
  const UserPlaceCase cases[] = {
      {"XDG_CONFIG_HOME given", true, "settings"},
      {"HOME only", false, ".config"},
  };
  for (const UserPlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryFolder temporary;
    ASSERT_FALSE(temporary.Path().empty());
    const fs::path& root = temporary.Path();
    const fs::path bin = root / "bin";
    const fs::path home = root / "home";
    ASSERT_TRUE(fs::create_directory(bin));
    ASSERT_TRUE(fs::create_directory(home));
    fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    if (IsRoot()) {
      ASSERT_EQ(::chown(home.c_str(), NobodyUser(), NobodyGroup()), 0);
    }
    const fs::path program = bin / "Orvix";
    fs::copy_file(ORVIX_STARTUP_PROBE, program);
    const std::string former = "[\xBA\xEC\xCD\xE2\xCD\xA8\xB5\xC0IR0]\r\nkey=\xB5\xE7\r\n";
    { std::ofstream(bin / "SaveIRpatch.ini", std::ios::binary) << former; }
    fs::permissions(bin, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    std::vector<std::string> environment{"HOME=" + home.native()};
    if (c.configHomeGiven)
      environment.push_back("XDG_CONFIG_HOME=" + (home / c.configFolder).native());
    const fs::path place = home / c.configFolder / "Orvix";
    EXPECT_EQ(
        OutputOf(program, home, environment),
        "Orvix\n" + (place / "SaveIRpatch.ini").native() + "\n" + (place / "Save").native() + "\n");
    EXPECT_EQ(Contents(place / "SaveIRpatch.ini"), former + "[s]\r\nk=v\r\n");
    EXPECT_TRUE(fs::is_directory(place / "Save"));
    // Only the user may look into the folders made for the names.
    EXPECT_EQ(fs::status(place).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(Contents(bin / "SaveIRpatch.ini"), former);
    EXPECT_EQ(NamesIn(bin), (std::vector<std::string>{"Orvix", "SaveIRpatch.ini"}));
  }
}

}  // namespace
