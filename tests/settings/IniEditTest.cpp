// The write rules on hand-made file contents: the exact bytes after each write, and the value
// read back from them.
#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/IniEdit.h"
#include "settings/IniIndex.h"
#include "settings/private/IniRead.h"
#include "tests/settings/Utf16Bytes.h"

namespace {

// One write rule: EditIni gets before with section, key and value and must return after byte for
// byte. An after of nothing means EditIni itself returns nothing, and the unchanged before must
// then still read back the value.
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
// These UTF-8 forms are what the GBK names above must become when the file starts with kBom or is
// UTF-16, as the Utf8 and Utf16 cases expect.
const QByteArray kHongWaiUtf8 = "\xE7\xBA\xA2\xE5\xA4\x96";
const QByteArray kAnJianGbk = "\xB0\xB4\xBC\xFC";
const QByteArray kAnJianUtf8 = "\xE6\x8C\x89\xE9\x94\xAE";
const QByteArray kZhiGbk = "\xD6\xB5";
const QByteArray kZhiUtf8 = "\xE5\x80\xBC";
// This is the UTF-8 byte order mark. A file that starts with it is edited in UTF-8, so the GBK
// section, key and value are written in their UTF-8 form.
const QByteArray kBom = "\xEF\xBB\xBF";

// Each name becomes the test's name through the generator given to INSTANTIATE_TEST_SUITE_P, so
// names must stay unique and made of letters, digits and underscores. A readBack of "DEF" is the
// default passed to ReadIniString, so it means the written line is not found under that section
// and key.
std::vector<EditCase> EditCases() {
  // A new section goes at the end, after a line end is added where one is missing. A new key goes
  // right after the last filled line of the first section of that name, so in
  // NewKeyAfterLastFilledLine k=v lands after a=1, ahead of the blank and all-space lines. New
  // lines take the file's line end (\n, \r, or \r\n for an empty file), and a replaced key keeps
  // the file's spelling and its own line end.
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
      // Names that read back as something else: a later fresh read decides.
      {"KeyLineReadsAsSection", "[s]\r\nk=1\r\n", "s", "[a", "b]", "[s]\r\nk=1\r\n[a=b]\r\n",
       "DEF"},
      {"ReplacedKeyLineReadsAsSection", "[s]\r\n[x=1\r\nk=2\r\n", "s", "[x", "2]",
       "[s]\r\n[x=2]\r\nk=2\r\n", "DEF"},
      {"NewSectionReadsAsAnother", "[a]\r\nx=1\r\n", "a]\x81", "k", "v",
       "[a]\r\nx=1\r\n[a]\x81]\r\nk=v\r\n", "DEF"},
      {"KeyNameWithEquals", "[s]\r\nx=1\r\n", "s", "x=y", "2", "[s]\r\nx=1\r\nx=y=2\r\n", "DEF"},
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

// The exact bytes are checked first, then the result is read with the one-read path. A case passes
// only if the written line is also found where it was meant to go.
TEST_P(IniEdit, ExactBytesAndReadBack) {
  const EditCase& c = GetParam();
  const std::optional<QByteArray> after = ini::EditIni(c.before, c.section, c.key, c.value);
  // This is asserted first, so a case expecting no change cannot go on to dereference an empty
  // result.
  ASSERT_EQ(after.has_value(), c.after.has_value());
  if (after) {
    EXPECT_EQ(*after, *c.after);
  }
  // With no change, before itself must hold the value: SameValueChangesNothing reads "  k = v "
  // under "K" as "v".
  const QByteArray content = after.value_or(c.before);
  const QByteArray expectedRead = c.readBack.value_or(c.value);
  EXPECT_EQ(ini::ReadIniString(content.constData(), content.size(), c.section, c.key, "DEF"),
            expectedRead);
}

// Names the index-kept edits are checked on: those of the cases, and some that edits may create.
const std::vector<QByteArray>& CheckedNames() {
  // Built once. Besides the cases' names, it holds names some edits bring into being, such as
  // "[a", "a=b" and "x=y", which must keep their own answers.
  static const std::vector<QByteArray> names = {
      "s",  "k",   "a",   "x",      "t", "z",         "j",        "KEY",      "[a",
      "[x", "a=b", "x=y", "a]\x81", "S", kHongWaiGbk, kAnJianGbk, "\x81\x41", "\x81\x61"};
  return names;
}

// Expects kept and fresh to give the same answer to every section and key of CheckedNames.
void ExpectSameAnswers(const ini::IniIndex& kept, const ini::IniIndex& fresh) {
  // All 18 names are tried as section against all 18 as key, which is 324 reads on each index per
  // call.
  for (const QByteArray& section : CheckedNames()) {
    for (const QByteArray& key : CheckedNames()) {
      // A shared default makes a missing key compare equal on both sides. Names are printed in hex
      // since they may not be valid UTF-8.
      EXPECT_EQ(kept.ReadString(section, key, "DEF"), fresh.ReadString(section, key, "DEF"))
          << section.toHex().toStdString() << " " << key.toHex().toStdString();
    }
  }
}

// Stores value through index as a write does: the bytes as EditIni makes them, then the index
// brought up to them. Returns the new bytes, or nothing when the value was stored already.
std::optional<QByteArray> EditThroughIndex(ini::IniIndex& index, QByteArrayView section,
                                           QByteArrayView key, QByteArrayView value) {
  // Nothing means the value is stored already. Otherwise the splice says where to cut (at), how
  // many bytes to drop (removed) and what to put in (inserted).
  const std::optional<ini::IniIndex::Edit> edit = index.PlanEdit(section, key, value);
  if (!edit)
    return std::nullopt;
  // The splice is applied to a copy first because Adopt takes the new bytes together with the edit
  // that made them, bringing the index up to them instead of reading them afresh.
  std::string edited(index.Content());
  edited.replace(static_cast<std::size_t>(edit->splice.at),
                 static_cast<std::size_t>(edit->splice.removed),
                 edit->splice.inserted.toStdString());
  index.Adopt(edited, *edit);
  return QByteArray::fromStdString(edited);
}

// The index route must give the case's bytes, and after Adopt it must answer every name pair as an
// index built fresh from those bytes would.
TEST_P(IniEdit, IndexKeptThroughTheEditAnswersAsAFreshOne) {
  const EditCase& c = GetParam();
  if (ini::Utf16Of(c.before) != ini::Utf16::No)
    GTEST_SKIP() << "a UTF-16 file is edited in its own bytes, outside the index";
  ini::IniIndex kept(c.before.toStdString());
  const std::optional<QByteArray> after = EditThroughIndex(kept, c.section, c.key, c.value);
  // Comparing the optionals also checks that PlanEdit finds no change exactly where the case
  // expects none.
  ASSERT_EQ(after, c.after);
  ExpectSameAnswers(kept, ini::IniIndex(after.value_or(c.before).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Rules, IniEdit, testing::ValuesIn(EditCases()),
                         [](const testing::TestParamInfo<EditCase>& info) {
                           return info.param.name;
                         });

// Names whose second byte is a bracket, a backslash or a letter: each is its own name.
TEST(IniEditGbkNames, TrickySecondBytesReadBack) {
  // Seven names share one lead byte with different second bytes, two of them framed by plain
  // letters. None may be taken for another or split at its second byte.
  const std::vector<QByteArray> names = {"\x81\x5C",
                                         "\x81\x5B",
                                         "\x81\x5D",
                                         "\x81\x41",
                                         "\x81\x61",
                                         "\x81\x5D]",
                                         "a\x81\x5D"
                                         "b"};
  // Content starts empty, and each result feeds the next write, 49 writes in all. value() would
  // throw if a write were found already stored, which would mean two names were taken as one.
  QByteArray content;
  for (const QByteArray& section : names) {
    for (const QByteArray& key : names) {
      content = ini::EditIni(content, section, key, section + "|" + key).value();
    }
  }
  // Each value spells its own section and key, so any pair that was merged or misplaced reads back
  // wrong.
  for (const QByteArray& section : names) {
    for (const QByteArray& key : names) {
      EXPECT_EQ(ini::ReadIniString(content.constData(), content.size(), section, key, "DEF"),
                section + "|" + key)
          << section.toHex().toStdString() << " " << key.toHex().toStdString();
    }
  }
}

// Many edits on one kept index: sections added before and after, keys added and replaced in the
// middle of the file, names that read as others; after each, it answers as a fresh index.
TEST(IniEditKeptIndex, FollowsEverySpliceOfALongSeries) {
  const std::vector<QByteArray> sections = {"s", "t", "[a", "a]\x81", "a", kHongWaiGbk};
  const std::vector<QByteArray> keys = {"k", "x=y", "[a", "\x81\x41", "\x81\x61", kAnJianGbk};
  // There are three starts: empty; mixed \n and \r line ends with a second section [T] of the name
  // t and no final line end; and a UTF-8 file with a mark and a comment.
  for (const QByteArray& start :
       {QByteArray(), QByteArray("[t]\nk=0\n[a]\r[T]\nj=1"), kBom + "; c\r\n[s]\r\nk=1"}) {
    ini::IniIndex kept(start.toStdString());
    // The count restarts for each start, so every value written there is new.
    int step = 0;
    // Round 0 values end in "]", so key "[a" gives a line like "[a=1]" that reads as a section
    // header. Round 1 writes every pair again with plain numbers beside those lines.
    for (int round = 0; round < 2; ++round) {
      for (const QByteArray& section : sections) {
        for (const QByteArray& key : keys) {
          const QByteArray value = QByteArray::number(++step) + (round == 0 ? "]" : "");
          EditThroughIndex(kept, section, key, value);
          SCOPED_TRACE(step);
          // A fresh index built from kept's own bytes is the reference after each of the 72 edits
          // of one start.
          ExpectSameAnswers(kept, ini::IniIndex(std::string(kept.Content())));
        }
      }
    }
  }
}

// A file of many stretches of sections: edits early in it move every later stretch, sections added
// at its end and names repeated later all read as the one-read path reads them.
TEST(IniEditKeptIndex, LargeFileReadsAsTheOneReadPathThroughEdits) {
  // There are 3000 stretches named by s % 2500, so s0 to s499 appear twice (s=2500 gives s0 again)
  // while s2500 and s2999 never appear. Each stretch holds k0 to k7 with value v followed by
  // 100*s+k.
  QByteArray content;
  for (int s = 0; s < 3000; ++s) {
    content += "[s" + QByteArray::number(s % 2500) + "]\r\n";
    for (int k = 0; k < 8; ++k)
      content += "k" + QByteArray::number(k) + "=v" + QByteArray::number(100 * s + k) + "\r\n";
  }
  // This guards that the content is large, over 256 KiB, so edits early in it shift a long tail.
  ASSERT_GT(content.size(), 4 * 64 * 1024);
  ini::IniIndex kept(content.toStdString());
  // Compares kept with ReadIniString on a copy of kept's current bytes. K7 differs from the file's
  // k7 only in case, and "new" exists only after an edit.
  const auto expectAsOneRead = [&kept](const std::vector<QByteArray>& sections) {
    const std::string now(kept.Content());
    for (const QByteArray& section : sections) {
      for (const QByteArray& key : {QByteArray("k0"), QByteArray("K7"), QByteArray("new")}) {
        EXPECT_EQ(
            kept.ReadString(section, key, "DEF"),
            ini::ReadIniString(now.data(), static_cast<qsizetype>(now.size()), section, key, "DEF"))
            << section.toStdString() << " " << key.toStdString();
      }
    }
  };
  // S0 differs in case from s0. s2500, s2999 and added are absent at first, and s499 is one of the
  // names given twice.
  std::vector<QByteArray> sections = {"S0", "s1", "s499", "s2499", "s2500", "s2999", "added"};
  // This adds s3, s100, s197 and so on, every 97, up to s2525.
  for (int s = 3; s < 2600; s += 97)
    sections.push_back("s" + QByteArray::number(s));
  expectAsOneRead(sections);
  // New keys and replacements go early, in the middle and at the end, plus two new sections. s1 is
  // given twice, and its edits go to its first stretch near the start.
  const std::vector<std::pair<QByteArray, QByteArray>> edits = {
      {"s1", "new"}, {"s1", "k0"},    {"added", "new"}, {"s2400", "new"},
      {"S0", "k7"},  {"added", "k0"}, {"s1800", "k3"},  {"more", "new"}};
  int step = 0;
  for (const auto& [section, key] : edits) {
    // Each value w1 to w8 is new, so every edit must change the bytes.
    ASSERT_TRUE(EditThroughIndex(kept, section, key, "w" + QByteArray::number(++step)));
    SCOPED_TRACE(step);
    sections.push_back("more");
    expectAsOneRead(sections);
    ExpectSameAnswers(kept, ini::IniIndex(std::string(kept.Content())));
  }
}

// CR, LF and NUL count as line breaks; a tab, brackets, '=' and a GBK pair do not.
TEST(IniEditSafeForm, LineBreakingBytesDetected) {
  EXPECT_TRUE(ini::BreaksLines("a\rb"));
  EXPECT_TRUE(ini::BreaksLines("a\n"));
  // The length is given so the NUL byte is part of the view.
  EXPECT_TRUE(ini::BreaksLines(QByteArrayView("a\0b", 3)));
  EXPECT_FALSE(ini::BreaksLines("a b\t=[]\x81\x5D"));
}

}  // namespace
