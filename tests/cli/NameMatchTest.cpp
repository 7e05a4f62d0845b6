// Finding a channel or key by its stored name, and the close ones when none is exact.
#include "cli/NameMatch.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
  QString wanted;
  std::vector<int> exact;
  std::vector<int> close;
};

TEST(NameMatch, ExactNamesWinAndCloseOnesAreOfferedClosestFirst) {
  // Numbers 1..8: names as an operator might store them; 4 is unnamed.
  const std::vector<QString> names = {
      QStringLiteral("客厅"),    QStringLiteral("卧室"),
      QStringLiteral("Kitchen"), QString(),
      QStringLiteral("客厅灯"),  QStringLiteral("灯"),
      QStringLiteral("灯"),      QStringLiteral("Garage"),
  };
  const MatchCase cases[] = {
      {QStringLiteral("客厅"), {1}, {}},
      {QStringLiteral("灯"), {6, 7}, {}},
      {QStringLiteral("kitchen"), {}, {3}},  // letter case only
      {QStringLiteral("Kitchn"), {}, {3}},   // one edit
      {QStringLiteral("客庁"), {}, {1}},     // one edit
      {QStringLiteral("厅"), {}, {1, 5}},    // held by them, closest first
      {QStringLiteral("Bathroom"), {}, {}},
      {QString(), {}, {}},  // the unnamed channel is not found
  };
  for (const MatchCase& c : cases) {
    const NameMatch match = MatchName(c.wanted, names);
    EXPECT_EQ(match.exact, c.exact) << c.wanted.toStdString();
    EXPECT_EQ(match.close, c.close) << c.wanted.toStdString();
  }
}

TEST(NameMatch, OffersAtMostFiveCloseNames) {
  std::vector<QString> names;
  for (int n = 1; n <= 8; ++n)
    names.push_back(QStringLiteral("音量%1").arg(n));
  EXPECT_EQ(MatchName(QStringLiteral("音量"), names).close, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
