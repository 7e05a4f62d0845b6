#include "settings/ExecutablePath.h"
#include "settings/private/SavePlace.h"
#include "tests/win/StartInPlace.h"
#include "tests/win/TempFolder.h"
#include "tests/win/UnderWine.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::wstring>;

// Runs program with one argument and returns its exit code; -1 when it cannot be run.
long RunProgram(const fs::path& program, const std::wstring& argument) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + argument;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return -1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return long(code);
}

TEST(ExecutableDirectory, EndsAtTheLastSeparatorOrDriveColon) {
  const struct {
    const wchar_t* executable;
    const wchar_t* directory;
  } cases[] = {
      {L"D:\\Tools\\orvix.exe", L"D:\\Tools\\"},
      {L"D:/Tools/orvix.exe", L"D:/Tools/"},
      {L"D:\\Tools/sub\\orvix.exe", L"D:\\Tools/sub\\"},
      {L"C:orvix.exe", L"C:"},
      {L"\\\\server\\share\\红外\\orvix.exe", L"\\\\server\\share\\红外\\"},
      {L"orvix.exe", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExecutableDirectory(c.executable).native(), c.directory) << c.executable;
  EXPECT_EQ(SaveFolderFor(L"D:\\Tools\\orvix.exe").native(), L"D:\\Tools\\Save");
  EXPECT_EQ(SettingsFileFor(SaveFolderFor(L"D:\\Tools\\orvix.exe")).native(),
            L"D:\\Tools\\SaveIRpatch.ini");
}

// The program copied into a folder named in Chinese finds itself there, makes Save beside it and
// writes the settings file beside it, whatever the system's code page.
TEST(StartInPlace, WorksInAFolderNamedInChinese) {
  const TempFolder temp;
  const fs::path folder = temp.Path() / L"红外遥控 设置";
  fs::create_directory(folder);
  const fs::path program = folder / L"遥控.exe";
  ASSERT_TRUE(CopyFileW(RunningExecutablePath().c_str(), program.c_str(), TRUE));

  ASSERT_EQ(RunProgram(program, L"--start-in-place"), 0);
  EXPECT_TRUE(fs::is_directory(folder / L"Save"));
  EXPECT_EQ(FileBytes(folder / L"SaveIRpatch.ini"), kStartInPlaceSettings);
  EXPECT_EQ(NamesIn(folder), (Names{L"Save", L"SaveIRpatch.ini", L"遥控.exe"}));
  EXPECT_EQ(NamesIn(folder / L"Save"), Names{});
}

fs::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  fs::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
    result = path;
  CoTaskMemFree(path);
  return result;
}

// A copy installed under Program Files keeps the names in the user's application data, even when
// the user may write there (an administrator; root under Wine), and leaves its folder as it was.
TEST(StartInPlace, AnInstalledCopyKeepsTheNamesInTheUsersApplicationData) {
  // It writes %APPDATA%\Orvix: only in the test's own Wine prefix, never a real user's.
  if (!RunningUnderWine())
    GTEST_SKIP() << "writes the user's own %APPDATA%\\Orvix";
  const fs::path programFiles = KnownFolder(FOLDERID_ProgramFiles);
  const fs::path appData = KnownFolder(FOLDERID_RoamingAppData);
  ASSERT_FALSE(programFiles.empty());
  ASSERT_FALSE(appData.empty());
  const fs::path folder = programFiles / L"Orvix 测试";
  const fs::path own = appData / L"Orvix";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::remove_all(own, ignored);
  fs::create_directory(folder);
  const fs::path program = folder / L"Orvix.exe";
  ASSERT_TRUE(CopyFileW(RunningExecutablePath().c_str(), program.c_str(), TRUE));

  EXPECT_EQ(RunProgram(program, L"--start-in-default-place"), 0);
  EXPECT_EQ(FileBytes(own / L"SaveIRpatch.ini"), kStartInPlaceSettings);
  EXPECT_TRUE(fs::is_directory(own / L"Save"));
  EXPECT_EQ(NamesIn(folder), Names{L"Orvix.exe"});

  fs::remove_all(folder, ignored);
  fs::remove_all(own, ignored);
}

TEST(CreateDirectoryIfMissing, MakesTheFolderAndLeavesWhatIsThereAlone) {
  const TempFolder temp;
  const fs::path fresh = temp.Path() / L"保存";
  CreateDirectoryIfMissing(fresh);
  EXPECT_TRUE(fs::is_directory(fresh));

  ASSERT_TRUE(PutFile(fresh / L"kept", "kept"));
  CreateDirectoryIfMissing(fresh);
  EXPECT_EQ(FileBytes(fresh / L"kept"), "kept");

  const fs::path plainFile = temp.Path() / L"Save";
  ASSERT_TRUE(PutFile(plainFile, "a file"));
  CreateDirectoryIfMissing(plainFile);
  EXPECT_EQ(FileBytes(plainFile), "a file");

  CreateDirectoryIfMissing(temp.Path() / L"no such folder" / L"Save");
  EXPECT_FALSE(fs::exists(temp.Path() / L"no such folder"));
}

}  // namespace
