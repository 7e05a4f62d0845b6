// The read rules on hand-made file contents, through the one-read path and the snapshot index.
#include <gtest/gtest.h>

#include <QByteArray>

#include <ostream>
#include <string>
#include <vector>

#include "settings/IniIndex.h"
#include "settings/private/IniRead.h"
#include "tests/settings/Utf16Bytes.h"

namespace {

// One table row: content is the whole file's bytes, section and key are what is asked for, and
// expected is what both read paths must return, which is kDefault when nothing matches.
struct ReadCase {
  std::string name;
  QByteArray content;
  QByteArray section;
  QByteArray key;
  QByteArray expected;
};

// The default passed to every read. A case that expects it shows that the key counts as missing,
// which differs from an empty value: "k=" gives "", while "[s\r\nk=v" gives "DEF".
const QByteArray kDefault = "DEF";

// Used to build values just under, at and over the 2047-byte cut. For example, 2046 'a' bytes
// followed by kAnGbk put the two-byte character at bytes 2047 and 2048, so it straddles the cut
// and is dropped whole.
QByteArray Repeat(char c, qsizetype n) {
  return QByteArray(n, c);
}

// 按 in GBK and in UTF-8.
const QByteArray kAnGbk = "\xB0\xB4";
// The same character takes three bytes in UTF-8, so Utf8ValueCutInGbk counts the cut on the GBK
// result: "aa" plus 1022 two-byte characters is 2046 bytes, and a 1023rd character would end at
// byte 2048.
const QByteArray kAnUtf8 = "\xE6\x8C\x89";
// Built by count, because a string literal would end at its zero byte.
const QByteArray kNul(1, '\0');

// Each name becomes a test name through the lambda in the instantiation below, so every name must
// be unique and a valid gtest name.
std::vector<ReadCase> ReadCases() {
  return {
      // Line ends.
      {"CrLf", "[s]\r\nk=v\r\n", "s", "k", "v"},
      {"LfOnly", "[s]\nk=v\n", "s", "k", "v"},
      {"CrOnly", "[s]\rk=v\r", "s", "k", "v"},
      {"MixedAndNoFinalEnd", "[s]\r\na=1\nb=2\rk=v", "s", "k", "v"},
      {"CrCrIsTwoLines", "[s]\r\rk=v", "s", "k", "v"},
      // Section lines.
      {"SectionBlanksAndTail", "  \t[ s ]  tail\r\nk=v", "s", "k", "v"},
      {"SectionEndsAtLastBracket", "[s]x]\r\nk=v", "s]x", "k", "v"},
      {"OpenBracketWithoutCloseIsNoSection", "[t]\r\n[s\r\nk=v", "t", "k", "v"},
      {"OpenBracketWithoutCloseNotFound", "[s\r\nk=v", "s", "k", kDefault},
      {"SectionLineWithEqualsIsSection", "[s]=x\r\nk=v", "s", "k", "v"},
      {"AskedNamesTrimmed", "[s]\r\nk=v", " s\t", "\tk ", "v"},
      // Key lines.
      {"KeyAndValueTrimmed", "[s]\r\n  k \t=  v w \t\r\n", "s", "k", "v w"},
      {"FirstEqualsSplits", "[s]\r\nk=a=b", "s", "k", "a=b"},
      {"LineWithoutEqualsIsNoKey", "[s]\r\nk\r\nk=v", "s", "k", "v"},
      {"LoneNameNotFound", "[s]\r\nk", "s", "k", kDefault},
      {"KeysBeforeFirstSectionBelongNowhere", "k=v\r\n[s]\r\n", "s", "k", kDefault},
      {"KeyOfOtherSection", "[s]\r\na=1\r\n[t]\r\nk=v", "s", "k", kDefault},
      // Letter case and GBK characters.
      {"AsciiCaseIgnored", "[SeC]\r\nKeY=v", "sEc", "kEy", "v"},
      {"GbkSecondByteNotFolded", "[s]\r\n\x81\x41=v", "s", "\x81\x61", kDefault},
      {"GbkSecondByteMatches", "[s]\r\n\x81\x41=v", "s", "\x81\x41", "v"},
      {"GbkLeadFollowedByLetterFolds",
       "[s]\r\n\x81\x41"
       "B=v",
       "s",
       "\x81\x41"
       "b",
       "v"},
      {"SecondByteBracketIsNotLastBracket", "[a]x\x81]\r\nk=v", "a", "k", "v"},
      {"SecondByteBracketClosesNothing", "[\x81]\r\nk=v", "\x81", "k", kDefault},
      {"SecondByteOpenBracketInKey", "[s]\r\n\x81[=v", "s", "\x81[", "v"},
      {"LeadByteBeforeEqualsStandsAlone", "[s]\r\n\x81=v", "s", "\x81", "v"},
      {"SecondByteBackslash", "[\x95\\]\r\n\x95\\=v", "\x95\\", "\x95\\", "v"},
      // First section, first key.
      {"OnlyFirstSectionSearched", "[s]\r\na=1\r\n[S]\r\nk=2", "s", "k", kDefault},
      {"FirstKeyWins", "[s]\r\nk=1\r\nK=2", "s", "k", "1"},
      // Quotes.
      {"DoubleQuotesStripped", "[s]\r\nk=\"v w\"", "s", "k", "v w"},
      {"SingleQuotesStripped", "[s]\r\nk='v'", "s", "k", "v"},
      {"QuotesStrippedAfterTrim", "[s]\r\nk= \" v \" ", "s", "k", " v "},
      {"QuotesStrippedOnce", "[s]\r\nk=\"\"v\"\"", "s", "k", "\"v\""},
      {"MixedQuotesKept", "[s]\r\nk=\"v'", "s", "k", "\"v'"},
      {"LoneQuoteKept", "[s]\r\nk=\"", "s", "k", "\""},
      {"QuoteOnlyAtStartKept", "[s]\r\nk=\"v", "s", "k", "\"v"},
      // Empty against missing.
      {"EmptyValueIsEmpty", "[s]\r\nk=", "s", "k", ""},
      {"BlankValueIsEmpty", "[s]\r\nk=  \t", "s", "k", ""},
      {"EmptyQuotesAreEmpty", "[s]\r\nk=\"\"", "s", "k", ""},
      {"EmptySingleQuotesAreEmpty", "[s]\r\nk=''", "s", "k", ""},
      {"EmptyFileGivesDefault", "", "s", "k", kDefault},
      {"MissingSectionGivesDefault", "[t]\r\nk=v", "s", "k", kDefault},
      // The 2047-byte cut.
      {"LongValueCut", "[s]\r\nk=" + Repeat('a', 3000), "s", "k", Repeat('a', 2047)},
      {"ValueOfLimitWhole", "[s]\r\nk=" + Repeat('a', 2047), "s", "k", Repeat('a', 2047)},
      {"GbkCharStraddlingCutDropped", "[s]\r\nk=" + Repeat('a', 2046) + kAnGbk + "b", "s", "k",
       Repeat('a', 2046)},
      {"GbkCharEndingAtCutKept", "[s]\r\nk=" + Repeat('a', 2045) + kAnGbk + "b", "s", "k",
       Repeat('a', 2045) + kAnGbk},
      {"QuotedLongValueCutAfterStripping", "[s]\r\nk=\"" + Repeat('a', 2047) + "\"", "s", "k",
       Repeat('a', 2047)},
      // UTF-8 files: names asked in GBK, values returned in GBK.
      {"Utf8File", "\xEF\xBB\xBF[IR" + kAnUtf8 + "]\r\n" + kAnUtf8 + "x=" + kAnUtf8 + kAnUtf8,
       "ir" + kAnGbk, kAnGbk + "X", kAnGbk + kAnGbk},
      {"Utf8FileMissingKey", "\xEF\xBB\xBF[s]\r\nk=v", "s", "x", kDefault},
      {"Utf8ValueCutInGbk", "\xEF\xBB\xBF[s]\r\nk=aa" + kAnUtf8.repeated(1500), "s", "k",
       "aa" + kAnGbk.repeated(1022)},
      {"BomOnlyAtStartCounts", "[s]\r\nk=\xEF\xBB\xBF", "s", "k", "\xEF\xBB\xBF"},
      // UTF-16 files with their byte-order mark: names asked in GBK, values returned in GBK.
      {"Utf16LeFile", Utf16("[IR" + kAnUtf8 + "]\r\n" + kAnUtf8 + "x=" + kAnUtf8 + kAnUtf8),
       "ir" + kAnGbk, kAnGbk + "X", kAnGbk + kAnGbk},
      {"Utf16BeFile", Utf16("; c\r\n[s]\nk= \"v\" \n", true), "s", "k", "v"},
      {"Utf16FileMissingKey", Utf16("[s]\r\nk=v"), "s", "x", kDefault},
      {"Utf16NulEndsValue", Utf16("[s]\r\nk=a" + kNul + "b"), "s", "k", "a"},
      {"Utf16WithoutMarkIsNotText", Utf16("[s]\r\nk=v").sliced(2), "s", "k", kDefault},
      // A zero byte ends a value, after the quotes are taken off.
      {"NulEndsValue", "[s]\r\nk=a" + kNul + "b\r\n", "s", "k", "a"},
      {"NulEndsQuotedValue", "[s]\r\nk=\"a" + kNul + "b\"", "s", "k", "a"},
      {"NulFirstGivesEmpty", "[s]\r\nk=" + kNul + "b", "s", "k", ""},
      {"NulKeepsBlanksBeforeIt", "[s]\r\nk=a " + kNul + "b", "s", "k", "a "},
  };
}

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class IniRead : public testing::TestWithParam<ReadCase> {};

// Every case is read twice from the same bytes: once by the one-read path straight from pointer
// and size, and once by an index built over a copy. Both must equal expected, and so each other.
TEST_P(IniRead, OneReadAndSnapshotAgree) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ini::ReadIniString(c.content.constData(), c.content.size(), c.section, c.key, kDefault),
            c.expected);
  // toStdString uses the array's size, so zero bytes and UTF-16 content reach the index whole.
  const ini::IniIndex index(c.content.toStdString());
  EXPECT_EQ(index.ReadString(c.section, c.key, kDefault), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, IniRead, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                           return info.param.name;
                         });

// The default is cut like a value but is neither trimmed nor unquoted. The prefix is 4 bytes and
// 2042 'a' bytes follow, making 2046; the GBK character would then end at byte 2048, past 2047, so
// it is dropped whole.
TEST(IniReadDefault, DefaultComesBackAsGivenButCut) {
  const QByteArray def = " d \"" + Repeat('a', 2042) + kAnGbk;
  const QByteArray expected = " d \"" + Repeat('a', 2042);
  // A null pointer with size zero reads as an empty file, and the index over an empty string
  // agrees.
  EXPECT_EQ(ini::ReadIniString(nullptr, 0, "s", "k", def), expected);
  EXPECT_EQ(ini::IniIndex(std::string()).ReadString("s", "k", def), expected);
}

// An index reads a section's keys when the section is first read: many sections read in turn,
// repeated names, keys of a later section of the same name, and a copy made between reads all
// answer as the one-read path does.
TEST(IniReadManySections, EveryReadAnswersAsTheOneReadPath) {
  // There are 80 sections but only 70 names, so s70 to s79 reuse the names s0 to s9. The second
  // [s3], for example, holds k0=7300, which tests which section of a repeated name answers.
  QByteArray content;
  for (int s = 0; s < 80; ++s) {
    content += "[s" + QByteArray::number(s % 70) + "]\r\n";
    for (int k = 0; k < 5; ++k)
      content += "k" + QByteArray::number(k) + "=" + QByteArray::number(100 * s + k) + "\r\n";
  }
  const ini::IniIndex index(content.toStdString());
  // The first round reads every section for the first time and the second reads them again. The
  // copy is taken anew in each round, once before any read of the index and once after all of
  // them.
  for (int round = 0; round < 2; ++round) {
    const ini::IniIndex copy(index);
    // The loop asks for S0 to S71 and K0 to K5 in upper case. S70, S71 and K5 never exist, so the
    // default path is covered, and the case-insensitive match is used on every read.
    for (int s = 0; s < 72; ++s) {
      for (int k = 0; k < 6; ++k) {
        const QByteArray section = "S" + QByteArray::number(s);
        const QByteArray key = "K" + QByteArray::number(k);
        // The expected value comes from the one-read path on the same bytes, so this test checks
        // agreement rather than hand-written values.
        const QByteArray expected =
            ini::ReadIniString(content.constData(), content.size(), section, key, kDefault);
        EXPECT_EQ(index.ReadString(section, key, kDefault), expected) << s << " " << k;
        EXPECT_EQ(copy.ReadString(section, key, kDefault), expected) << s << " " << k;
      }
    }
  }
}

// The array holds more bytes than each call is given.
TEST(IniReadBounds, ReadsOnlyTheGivenBytes) {
  // The bytes after size would complete the key; they must not be looked at.
  const char buffer[] = "[s]\r\nk=v\r\n[t]\r\nk=w";
  // Eleven bytes end at the "[" that opens "[t]", so section t is never seen and the default comes
  // back.
  EXPECT_EQ(ini::ReadIniString(buffer, 11, "t", "k", "DEF"), "DEF");
  // Seven bytes end right after "k=", so the key exists with an empty value rather than "v".
  EXPECT_EQ(ini::ReadIniString(buffer, 7, "s", "k", "DEF"), "");
}

}  // namespace
