#pragma once

#include <QString>

#include <vector>

// A name looked up among numbered names.
struct NameMatch {
  // The numbers whose name is the name looked up, exactly.
  std::vector<int> exact;
  // When none is exact: the numbers whose names come close, closest first, at most five.
  std::vector<int> close;
};

// Returns where wanted is among names, names[i] being the name of number i + 1 (empty names take
// no part). A name comes close when it differs only in letter case, when one holds the other, or
// when a third of wanted's length in single-character edits (one at least, for a wanted name of
// two characters or more) turns one into the other. Never throws but for lack of memory.
NameMatch MatchName(const QString& wanted, const std::vector<QString>& names);
