#include "ExecutablePath.h"
#include "SavePlace.h"
#include "StartInPlace.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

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
