// orvix-send's actions: the frames they make, and the refusals that come before anything is sent.
#include "cli/SendPlan.h"
#include "cli/StoredActionNames.h"
#include "link/HexText.h"
#include "settings/GbkText.h"
#include "settings/PathText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Splits on each single space and keeps empty parts, so two spaces in a row would give an empty
// word; the cases here use single spaces only.
std::vector<std::string> Words(const QString& words) {
  std::vector<std::string> split;
  for (const QString& word : words.split(u' '))
    split.push_back(word.toStdString());
  return split;
}

// Names as Orvix stores them: channel 3 "客厅" (index 2) with keys 37 "电源" and 38 "音量加",
// channel 5 "卧室" with key 37 "电源" twice over (37 and 40).
constexpr char kSettings[] =
    "[IR通道]\r\n2=客厅\r\n4=卧室\r\n"
    "[红外通道IR2]\r\n按键37=电源\r\n按键38=音量加\r\n"
    "[红外通道IR4]\r\n按键37=电源\r\n按键40=电源\r\n";

class SendPlanTest : public testing::Test {
 protected:
  void SetUp() override {
    // The file name matches the one given to names_ below, so the plan reads these names.
    QFile file(folder_.filePath(QStringLiteral("SaveIRpatch.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The names are written as GBK, the encoding Orvix keeps them in, after conversion from the
    // UTF-8 source text.
    file.write(*ToGbk(QString::fromUtf8(kSettings)));
  }

  // The steps as "hex" for a frame and "wait N" for a pause, or "error <kind>: <message>".
  std::vector<std::string> Plan(const QString& words) const {
    std::vector<std::string> plan;
    try {
      // PlanSteps gets the names only through this function, so a plan that never calls it never
      // touches names_.
      for (const SendStep& step :
           PlanSteps(Words(words), [this]() -> const SendNames& { return names_; })) {
        std::string hex;
        // The cast to std::uint8_t keeps bytes of 0x80 and above from being sign-extended, so 0x80
        // shows as "80".
        for (const char byte : step.frame)
          hex += (hex.empty() ? "" : " ") + ByteToHex(std::uint8_t(byte));
        // A step with an empty frame is a pause, so "wait 250" comes out as "wait 250" rather than
        // as hex.
        plan.push_back(step.frame.empty() ? "wait " + std::to_string(step.waitMs) : hex);
      }
    } catch (const ActionError& error) {
      // A refusal replaces any steps planned so far with one line. Kind::Usage shows as "usage"
      // and every other kind as "name".
      plan = {std::string("error ") +
              (error.GetKind() == ActionError::Kind::Usage ? "usage" : "name") + ": " +
              error.what()};
    }
    return plan;
  }

  QTemporaryDir folder_;
  // folder_ is declared before names_, so the folder exists when names_ takes its path. The file
  // itself is written later, in SetUp.
  StoredActionNames names_{
      IniFile(TextToPath(folder_.filePath(QStringLiteral("SaveIRpatch.ini"))))};
};

struct PlanCase {
  const char* words;
  std::vector<std::string> plan;
};

TEST_F(SendPlanTest, ActionsByNumberAndByNameMakeTheFramesOrvixSends) {
  // Numbers are decimal, leading zeros included: "channel 007" gives 07 and "key 016" gives 0x10.
  // Names go through kSettings: 客厅 is channel 3, and its 电源 is key 37, or 0x25.
  const PlanCase cases[] = {
      {"channel 1", {"3E 00 00 00 00 01 01 0D"}},
      {"channel 8 key 100", {"3E 00 00 00 00 08 08 0D", "3E 64 01 00 00 00 00 0D"}},
      {"key 1", {"3E 01 01 00 00 00 00 0D"}},  // a number needs no channel
      {"channel 客厅 key 电源 wait 250 key 音量加",
       {"3E 00 00 00 00 03 03 0D", "3E 25 01 00 00 00 00 0D", "wait 250",
        "3E 26 01 00 00 00 00 0D"}},
      {"channel 007 key 016 wait 0",
       {"3E 00 00 00 00 07 07 0D", "3E 10 01 00 00 00 00 0D", "wait 0"}},
      // The key name goes with the last channel action: 电源 is 37 on channel 3, ambiguous on 5.
      {"channel 5 channel 3 key 电源",
       {"3E 00 00 00 00 05 05 0D", "3E 00 00 00 00 03 03 0D", "3E 25 01 00 00 00 00 0D"}},
  };
  for (const PlanCase& c : cases)
    EXPECT_EQ(Plan(QString::fromUtf8(c.words)), c.plan) << c.words;
}

TEST_F(SendPlanTest, RefusesBadActionsAndNamesItCannotTellApart) {
  // Key numbers too large for any integer still get the range message. 2147483648 is one past the
  // largest int. "close:" gives the nearest stored name, and an ambiguous name lists each number
  // it has.
  const PlanCase cases[] = {
      {"jump 3", {"error usage: 'jump' is not an action: channel N|NAME, key N|NAME or wait MS"}},
      {"channel 1 key", {"error usage: 'key' needs a key number or name"}},
      {"channel 0", {"error usage: channel 0: channels are 1 to 8"}},
      {"channel 9", {"error usage: channel 9: channels are 1 to 8"}},
      {"key 101", {"error usage: key 101: keys are 1 to 100"}},
      {"key 99999999999999999999", {"error usage: key 99999999999999999999: keys are 1 to 100"}},
      {"wait 1.5", {"error usage: wait 1.5: give milliseconds, 0 to 2147483647"}},
      {"wait 2147483648", {"error usage: wait 2147483648: give milliseconds, 0 to 2147483647"}},
      {"channel 客庁", {"error name: no channel is named '客庁'; close: '客厅' (3)"}},
      {"channel 厨房", {"error name: no channel is named '厨房'"}},
      {"channel 3 key 音量",
       {"error name: no key on channel 3（客厅） is named '音量'; close: '音量加' (38)"}},
      {"channel 5 key 电源",
       {"error name: more than one key on channel 5（卧室） is named '电源': '电源' (37), '电源' "
        "(40); give the number"}},
      {"key 电源",
       {"error name: key '电源': a key name needs a channel action before it, since key names are "
        "kept per channel (key numbers need none) ('电源' is a key name on channel 3（客厅）, "
        "5（卧室）)"}},
  };
  for (const PlanCase& c : cases)
    EXPECT_EQ(Plan(QString::fromUtf8(c.words)), c.plan) << c.words;
}

// Names need Qt, loaded only when asked for: numbers, and refusals before any name, never ask.
TEST(SendPlan, NumbersAloneNeverAskForNames) {
  // Calling this lambda fails the test and throws, so any request for names shows up.
  const auto names = []() -> const SendNames& {
    ADD_FAILURE() << "names asked for";
    throw std::logic_error("names asked for");
  };
  EXPECT_EQ(PlanSteps({"channel", "3", "key", "37", "wait", "5", "key", "100"}, names).size(), 4u);
  // "key 0" is refused before the channel name is reached, so the names are never needed.
  EXPECT_THROW(PlanSteps({"key", "0", "channel", "客厅"}, names), ActionError);
  // The bad channel number is refused before the key name after it would need names.
  EXPECT_THROW(PlanSteps({"channel", "9", "key", "电源"}, names), ActionError);
}

TEST(SendPlan, NamesWithoutASettingsFileSayWhereTheyWereLookedFor) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("missing.ini"));
  const StoredActionNames names(IniFile(TextToPath(path)));
  try {
    // The missing file only matters once a name is looked up. The refusal then gives the path that
    // was tried.
    PlanSteps({"channel", "客厅"}, [&]() -> const SendNames& { return names; });
    // This line is reached only if PlanSteps returned instead of refusing.
    ADD_FAILURE() << "no refusal";
  } catch (const ActionError& error) {
    EXPECT_EQ(
        QString::fromStdString(error.what()),
        QStringLiteral("no channel is named '客厅' (there is no settings file %1)").arg(path));
  }
}

}  // namespace
