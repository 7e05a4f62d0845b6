// The write rules on hand-made file contents: the exact bytes after each write, and the value
// read back from them.
#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "IniEdit.h"
#include "IniRead.h"
#include "Utf16Bytes.h"

namespace {

struct EditCase {
  std::string name;
  QByteArray before;
  QByteArray section;
  QByteArray key;
  QByteArray value;
  std::optional<QByteArray> after;                    // nothing: the content stays as it is
  std::optional<QByteArray> readBack = std::nullopt;  // nothing: the value as written
};

// 红外 and 按键 and 值 in GBK and in UTF-8.
const QByteArray kHongWaiGbk = "\xBA\xEC\xCD\xE2";
const QByteArray kHongWaiUtf8 = "\xE7\xBA\xA2\xE5\xA4\x96";
const QByteArray kAnJianGbk = "\xB0\xB4\xBC\xFC";
const QByteArray kAnJianUtf8 = "\xE6\x8C\x89\xE9\x94\xAE";
const QByteArray kZhiGbk = "\xD6\xB5";
const QByteArray kZhiUtf8 = "\xE5\x80\xBC";
const QByteArray kBom = "\xEF\xBB\xBF";

std::vector<EditCase> EditCases() {
  return {
      {"NewFile", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"NewSectionAtEnd", "[a]\r\nx=1\r\n", "s", "k", "v", "[a]\r\nx=1\r\n[s]\r\nk=v\r\n"},
      {"NewSectionAfterMissingLineEnd", "[a]\r\nx=1", "s", "k", "v",
       "[a]\r\nx=1\r\n[s]\r\nk=v\r\n"},
      {"NewSectionAfterKeysOutsideSections", "; top\r\nx=1\r\n", "s", "k", "v",
       "; top\r\nx=1\r\n[s]\r\nk=v\r\n"},
      {"NewSectionInLfFile", "[a]\nx=1", "s", "k", "v", "[a]\nx=1\n[s]\nk=v\n"},
      {"NewKeyAfterLastFilledLine", "; c\r\n[s]\r\na=1\r\n\r\n  \r\n[t]\r\nk=0\r\n", "s", "k", "v",
       "; c\r\n[s]\r\na=1\r\nk=v\r\n\r\n  \r\n[t]\r\nk=0\r\n"},
      {"NewKeyAfterCommentInSection", "[s]\r\na=1\r\n; note\r\n\r\n", "s", "k", "v",
       "[s]\r\na=1\r\n; note\r\nk=v\r\n\r\n"},
      {"NewKeyAfterHeader", "[s]\r\n[t]\r\n", "s", "k", "v", "[s]\r\nk=v\r\n[t]\r\n"},
      {"NewKeyAfterHeaderWithoutLineEnd", "[s]", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"NewKeyAtEndWithoutLineEnd", "[s]\r\na=1", "s", "k", "v", "[s]\r\na=1\r\nk=v\r\n"},
      {"NewKeyInLfFile", "[s]\na=1\n", "s", "k", "v", "[s]\na=1\nk=v\n"},
      {"NewKeyInCrFile", "[s]\ra=1\r", "s", "k", "v", "[s]\ra=1\rk=v\r"},
      {"NewKeyInFirstSectionOfName", "[s]\r\na=1\r\n[S]\r\nk=old\r\n", "s", "k", "v",
       "[s]\r\na=1\r\nk=v\r\n[S]\r\nk=old\r\n"},
      {"KeyReplacedKeepingSpellingAndRest", "  [s] \r\n; note\r\n  Key  =  old  \r\nz=9", "s",
       "KEY", "new", "  [s] \r\n; note\r\nKey=new\r\nz=9"},
      {"KeyReplacedKeepingLineEnd", "[s]\nk=old\r\n\rz=9", "s", "k", "v", "[s]\nk=v\r\n\rz=9"},
      {"FirstOfTwoKeysReplaced", "[s]\nk=1\nk=2\n", "s", "k", "v", "[s]\nk=v\nk=2\n"},
      {"ValueEmptied", "[s]\r\nk=old\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
      {"ValueWrittenAsGiven", "", "s", "k", "'q'", "[s]\r\nk='q'\r\n", "q"},
      {"SameValueChangesNothing", "[s]\r\n  k = v \r\n", "s", "K", "v", std::nullopt},
      {"SameEmptyValueChangesNothing", "[s]\r\nk=\r\n", "s", "k", "", std::nullopt},
      {"QuotedValueIsNotTheSameBytes", "[s]\r\nk=\"v\"\r\n", "s", "k", "v", "[s]\r\nk=v\r\n"},
      {"GbkSecondByteLetterIsOtherKey", "[s]\r\n\x81\x61=1\r\n", "s", "\x81\x41", "2",
       "[s]\r\n\x81\x61=1\r\n\x81\x41=2\r\n"},
      {"Utf8FileStaysUtf8", kBom + "[" + kHongWaiUtf8 + "]\r\n", kHongWaiGbk, kAnJianGbk, kZhiGbk,
       kBom + "[" + kHongWaiUtf8 + "]\r\n" + kAnJianUtf8 + "=" + kZhiUtf8 + "\r\n"},
      {"Utf8FileKeyReplaced", kBom + "[s]\r\n" + kAnJianUtf8 + "=x\r\n", "s", kAnJianGbk, kZhiGbk,
       kBom + "[s]\r\n" + kAnJianUtf8 + "=" + kZhiUtf8 + "\r\n"},
      {"Utf8FileSameValue", kBom + "[s]\r\nk=" + kZhiUtf8 + "\r\n", "s", "k", kZhiGbk,
       std::nullopt},
      {"Utf16FileKeyReplaced", Utf16("[s]\r\nk=old\r\n"), "s", "k", kZhiGbk,
       Utf16("[s]\r\nk=" + kZhiUtf8 + "\r\n")},
      {"Utf16FileNewSection", Utf16("[a]\r\nx=1"), kHongWaiGbk, kAnJianGbk, kZhiGbk,
       Utf16("[a]\r\nx=1\r\n[" + kHongWaiUtf8 + "]\r\n" + kAnJianUtf8 + "=" + kZhiUtf8 + "\r\n")},
      {"Utf16BigEndianNewKey", Utf16("[s]\nk=1\n", true), "s", "j", "2",
       Utf16("[s]\nk=1\nj=2\n", true)},
      {"Utf16FileKeepsOtherCharacters", Utf16("; \xF0\x9F\x98\x80 \xEF\xBB\xBF\r\n[s]\r\nk=1\r\n"),
       "s", "k", "2", Utf16("; \xF0\x9F\x98\x80 \xEF\xBB\xBF\r\n[s]\r\nk=2\r\n")},
      {"Utf16MarkOnly", "\xFF\xFE", "s", "k", "v", Utf16("[s]\r\nk=v\r\n")},
      {"Utf16FileSameValue", Utf16("[s]\r\nk=" + kZhiUtf8 + "\r\n"), "s", "k", kZhiGbk,
       std::nullopt},
  };
}

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

class IniEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniEdit, ExactBytesAndReadBack) {
  const EditCase& c = GetParam();
  const std::optional<QByteArray> after = ini::EditIni(c.before, c.section, c.key, c.value);
  ASSERT_EQ(after.has_value(), c.after.has_value());
  if (after) {
    EXPECT_EQ(*after, *c.after);
  }
  const QByteArray content = after.value_or(c.before);
  const QByteArray expectedRead = c.readBack.value_or(c.value);
  EXPECT_EQ(ini::ReadIniString(content.constData(), content.size(), c.section, c.key, "DEF"),
            expectedRead);
}

INSTANTIATE_TEST_SUITE_P(Rules, IniEdit, testing::ValuesIn(EditCases()),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return info.param.name;
                         });

// Names whose second byte is a bracket, a backslash or a letter: each is its own name.
TEST(IniEditGbkNames, TrickySecondBytesReadBack) {
  const std::vector<QByteArray> names = {"\x81\x5C",
                                         "\x81\x5B",
                                         "\x81\x5D",
                                         "\x81\x41",
                                         "\x81\x61",
                                         "\x81\x5D]",
                                         "a\x81\x5D"
                                         "b"};
  QByteArray content;
  for (const QByteArray& section : names) {
    for (const QByteArray& key : names) {
      content = ini::EditIni(content, section, key, section + "|" + key).value();
    }
  }
  for (const QByteArray& section : names) {
    for (const QByteArray& key : names) {
      EXPECT_EQ(ini::ReadIniString(content.constData(), content.size(), section, key, "DEF"),
                section + "|" + key)
          << section.toHex().toStdString() << " " << key.toHex().toStdString();
    }
  }
}

TEST(IniEditSafeForm, LineBreakingBytesDetected) {
  EXPECT_TRUE(ini::BreaksLines("a\rb"));
  EXPECT_TRUE(ini::BreaksLines("a\n"));
  EXPECT_TRUE(ini::BreaksLines(QByteArrayView("a\0b", 3)));
  EXPECT_FALSE(ini::BreaksLines("a b\t=[]\x81\x5D"));
}

}  // namespace
