// The toolkit's own texts in Chinese, as the program's own are.
#include "app/ToolkitTexts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects a menu's action texts, skipping separators and cutting each text at the tab that
// precedes its shortcut.
QStringList ActionTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator())
      texts << action->text().section(u'\t', 0, 0);  // without the shortcut
  }
  return texts;
}

TEST(ToolkitTexts, StandardButtonsAndTheEditMenuSpeakChinese) {
  const std::unique_ptr<QTranslator> chinese = ChineseToolkitTexts();
  // ChineseToolkitTexts gives null when the toolkit's Chinese translation cannot be found.
  ASSERT_NE(chinese, nullptr) << "qtbase_zh_CN not found: is qt6-translations-l10n installed?";
  ASSERT_TRUE(QCoreApplication::installTranslator(chinese.get()));

  // The widgets are built while the translator is installed, and their texts are captured before
  // it is removed so that later tests see the default texts.
  QMessageBox box(QMessageBox::Critical, "t", "m", QMessageBox::Ok | QMessageBox::Cancel);
  const QString ok = box.button(QMessageBox::Ok)->text();
  const QString cancel = box.button(QMessageBox::Cancel)->text();
  QLineEdit edit;
  edit.setText("x");
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  const QStringList menuTexts = ActionTexts(*menu);
  QCoreApplication::removeTranslator(chinese.get());

  EXPECT_EQ(ok, QStringLiteral("确定"));
  EXPECT_EQ(cancel, QStringLiteral("取消"));
  // The & marks each entry's mnemonic letter. Entries without a shortcut key, such as 删除, carry
  // none.
  EXPECT_EQ(menuTexts.join(u'|'),
            QStringLiteral("撤消(&U)|重做(&R)|剪切(&T)|复制(&C)|粘贴(&P)|删除|全选"));
}

}  // namespace
