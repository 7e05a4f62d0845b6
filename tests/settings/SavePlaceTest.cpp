// Where the settings live: the executable's folder, the Save folder and the settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

#include "PathText.h"
#include "SavePlace.h"

namespace {

struct DirCase {
  std::filesystem::path executable;
  std::filesystem::path directory;
};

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
    EXPECT_EQ(ExecutableDirectory(c.executable).native(), c.directory.native())
        << testing::PrintToString(c.executable.native());
  }
}

TEST(SavePlace, SaveFolderAndSettingsFileBesideTheExecutable) {
  const std::filesystem::path saveDir = SaveFolderFor("/opt/orvix/orvix");
  EXPECT_EQ(saveDir.native(), "/opt/orvix/Save");
  EXPECT_EQ(SettingsFileFor(saveDir).native(), "/opt/orvix/SaveIRpatch.ini");
  EXPECT_EQ(DefaultSettingsFile("/opt/orvix/orvix-send").native(), "/opt/orvix/SaveIRpatch.ini");
}

class CreateDirectory : public testing::Test {
 protected:
  QTemporaryDir dir_;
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

TEST_F(CreateDirectory, MissingParentIsSilent) {
  const QString nested = dir_.filePath("missing/Save");
  CreateDirectoryIfMissing(TextToPath(nested));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("missing")));
}

}  // namespace
