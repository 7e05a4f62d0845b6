/*
 * Finds the numbered names equal to a wanted name and, when there are none, the closest ones.
 * Exact matches are case-sensitive. The close pass folds case, keeps names within an edit reach or
 * holding the wanted name or held by it, and ranks them by distance and then by number.
 */
#include "cli/NameMatch.h"

#include <algorithm>
#include <utility>

namespace {

// The most close names returned.
constexpr std::size_t kMostClose = 5;

// The number of single-character insertions, deletions and replacements that turn a into b.
qsizetype EditDistance(const QString& a, const QString& b) {
  // Keeps one row of the edit table: row[j] is the distance from a's first i characters to b's
  // first j characters.
  std::vector<qsizetype> row(std::size_t(b.size()) + 1);
  for (qsizetype j = 0; j <= b.size(); ++j)
    row[std::size_t(j)] = j;
  for (qsizetype i = 1; i <= a.size(); ++i) {
    // diagonal carries the previous row's value at j - 1, the cost before the characters a[i-1]
    // and b[j-1] are matched.
    qsizetype diagonal = row[0];
    row[0] = i;
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const qsizetype above = row[std::size_t(j)];
      const qsizetype replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      // The cheapest of a deletion, an insertion and a replacement; "kitten" against "sitting"
      // ends at 3.
      row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, replace});
      diagonal = above;
    }
  }
  return row[std::size_t(b.size())];
}

}  // namespace

NameMatch MatchName(const QString& wanted, const std::vector<QString>& names) {
  NameMatch match;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Empty names never match, even an empty wanted name.
    if (!names[i].isEmpty() && names[i] == wanted)
      match.exact.push_back(int(i) + 1);
  }
  // An empty wanted name would be held by every name, so it returns no close names.
  if (!match.exact.empty() || wanted.isEmpty())
    return match;

  const QString folded = wanted.toCaseFolded();
  // A one-character name is a single edit away from every other one.
  const qsizetype reach = wanted.size() < 2 ? 0 : std::max<qsizetype>(1, wanted.size() / 3);
  std::vector<std::pair<qsizetype, int>> close;  // distance, number
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].isEmpty())
      continue;
    const QString name = names[i].toCaseFolded();
    const qsizetype distance = EditDistance(folded, name);
    if (distance <= reach || name.contains(folded) || folded.contains(name))
      close.emplace_back(distance, int(i) + 1);
  }
  // Pairs sort by distance, then by number, so a tie goes to the lower number.
  std::sort(close.begin(), close.end());
  for (std::size_t i = 0; i < close.size() && i < kMostClose; ++i)
    match.close.push_back(close[i].second);
  return match;
}
