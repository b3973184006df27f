#pragma once

#include <array>
#include <cstdint>

#include "form/form.h"

namespace vardello {

struct CategoryStats {
  std::int32_t RollsSinceOut = 0;      // Outs record only: the current run without an Out
  std::int32_t Count = 0;              // throws of this test in the category
  std::int32_t MostRollsSinceOut = 0;  // Outs record only: the longest run of this test
  bool Hit = false;                    // the category applies to the most recent throw
};

// The per-category statistics of the running (or last) test, records 1 to 12.
class StatsTable {
 public:
  CategoryStats& operator()(int category) { return records_[static_cast<std::size_t>(category)]; }
  const CategoryStats& operator()(int category) const {
    return records_[static_cast<std::size_t>(category)];
  }

 private:
  std::array<CategoryStats, 13> records_{};  // record 0 unused
};

// Test start: for i = 1 to 12, TextCntOnTst(i - 1) shows "0", then record i is zeroed.
void ClearStats(StatsTable& table, MainForm& form);

// Counts one throw given its primary category (1 to 5) and sub-category (8 to 12 or 0).
void TallyThrow(StatsTable& table, int primary, int sub);

}  // namespace vardello
