// The settings file's faults as the operator meets them: one error box, no name lost, the files
// where they belong whatever the executable's folder is called.
#include "tests/app/AppFixture.h"

#include "settings/PathText.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using SettingsFaults = AppFixture;

// Lowers this process's file-size limit to bytes, SIGXFSZ ignored, until destroyed.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    set_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = bytes;
    set_ = set_ && oldHandler_ != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Set() const { return set_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool set_ = false;
};

// A settings file as an operator's grows: every key of every channel named.
QByteArray ManyNames() {
  QString text;
  for (int k = 0; k < 8; ++k) {
    text += QStringLiteral("[红外通道IR%1]\r\n").arg(k);
    for (int n = 1; n <= 100; ++n)
      text += QStringLiteral("按键%1=键名%1\r\n").arg(n);
  }
  return Gbk(text);
}

QByteArray BytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return QByteArray::fromStdString(
      {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

TEST_F(SettingsFaults, ARenameCutShortByAFileSizeLimitShowsOneErrorAndTheOldNamesStay) {
  const QByteArray names = ManyNames();
  WriteSettings(names);
  Start();
  ClickKey(1);
  ui.renameEdit->setText(QStringLiteral("新的名字"));
  {
    // The renamed file would be 3 bytes longer than the limit lets a file be.
    const FileSizeLimit limit(static_cast<rlim_t>(names.size()));
    ASSERT_TRUE(limit.Set());
    QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  }
  EXPECT_EQ(reports.shown,
            QStringList(QStringLiteral("error: Unable to write to ") + SettingsPath() + u'.'));
  EXPECT_EQ(ui.keys[1]->text(), QStringLiteral("键名1"));
  EXPECT_EQ(ReadSettings(), names);

  // Built again, as at the next start: every old name is there.
  Stop();
  Start();
  for (int n = 1; n <= 100; ++n)
    EXPECT_EQ(KeyCaptions()[n - 1], QStringLiteral("键名%1").arg(n));
}

TEST_F(SettingsFaults, AnExecutableFolderNamedInGbkBytesHoldsTheNamesAndShowsItsPath) {
  // 红外 in GBK, as unpacked from an archive made on Chinese Windows: not UTF-8.
  const fs::path place = TextToPath(folder.path()) / "\xBA\xEC\xCD\xE2";
  ASSERT_TRUE(fs::create_directory(place));
  executable = place / "Orvix";
  const fs::path settings = place / "SaveIRpatch.ini";
  Start();
  EXPECT_TRUE(fs::is_directory(place / "Save"));
  ClickKey(2);
  ui.renameEdit->setText(QStringLiteral("电源"));
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  EXPECT_TRUE(reports.shown.isEmpty()) << reports.shown.join('\n').toStdString();
  EXPECT_EQ(BytesOf(settings), Gbk(QStringLiteral("[红外通道IR0]\r\n按键2=电源\r\n")));

  // A refused write names the path as file names are shown (bytes that are not UTF-8 as U+FFFD).
  fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ClickKey(3);
  ui.renameEdit->setText(QStringLiteral("音量"));
  QTest::mouseClick(ui.renameButton, Qt::LeftButton);
  EXPECT_EQ(reports.shown, QStringList(QStringLiteral("error: Unable to write to ") +
                                       QFile::decodeName(settings.c_str()) + u'.'));
}

}  // namespace
