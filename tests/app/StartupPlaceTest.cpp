// The running executable finds its own folder whatever bytes its name is made of: a copy of a
// small program that starts up as Orvix does runs from a folder named in GBK bytes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Runs program in folder workingDir; returns what it printed, or "<failed>".
std::string OutputOf(const fs::path& program, const fs::path& workingDir) {
  int out[2];
  if (::pipe(out) != 0)
    return "<failed>";
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    if (::chdir(workingDir.c_str()) == 0)
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
    if (!path_.empty())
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
  const fs::path program = folder / "ORVIX.bin";
  fs::copy_file(ORVIX_STARTUP_PROBE, program);

  const std::string expected =
      "Orvix\n" + (folder / "SaveIRpatch.ini").native() + "\n" + (folder / "Save").native() + "\n";
  EXPECT_EQ(OutputOf(program, elsewhere), expected);
  EXPECT_TRUE(fs::is_directory(folder / "Save"));
  EXPECT_EQ(Contents(folder / "SaveIRpatch.ini"), "[s]\r\nk=v\r\n");
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "something landed in the working folder";
}

}  // namespace
