#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "form/form.h"
#include "stats/classify.h"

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
  friend void TallyThrow(StatsTable& table, int primary, int sub);
  friend struct ProgramStateAccess;  // the checkpoints save and restore the marks
  // Where the tally writes a sub-category the throw does not have, so that it needs no jump.
  static constexpr int kSink = 13;

  std::array<CategoryStats, 14> records_{};  // record 0 unused, 13 the tally's sink
  // The records besides Outs whose Hit the last tally set: only those need clearing before the
  // next throw (Outs is written every throw anyway).
  std::array<std::uint8_t, 2> marked_{kSink, kSink};
};

// Test start: for i = 1 to 12, TextCntOnTst(i - 1) shows "0", then record i is zeroed.
void ClearStats(StatsTable& table, MainForm& form);

// Counts one throw given its primary category (1 to 5) and sub-category (8 to 12 or 0).
// Inline and without branches on the throw: it runs once per throw, and which rows a random
// throw lands in cannot be predicted.
inline void TallyThrow(StatsTable& table, int primary, int sub) {
  // Every Hit but the last throw's is already clear, so clearing those few clears all twelve.
  for (const std::uint8_t m : table.marked_) table.records_[m].Hit = false;

  // Outs: the current run starts again at an Out (the mask clears it); the longest run only
  // grows.
  const int out = (primary == kSevenOuts) | (primary == kTrippleOuts);
  CategoryStats& outs = table(kOuts);
  outs.Count += out;
  outs.Hit = out;
  outs.RollsSinceOut = (outs.RollsSinceOut + 1) & (out - 1);
  outs.MostRollsSinceOut = std::max(outs.MostRollsSinceOut, outs.RollsSinceOut);

  // No sub-category (or a number off the table) goes to the sink and adds nothing there. The
  // row is picked with a mask rather than a choice, which the compiler would make a jump.
  const int has_sub = sub >= 1 && sub <= 12;
  const int sub_index = StatsTable::kSink + ((sub - StatsTable::kSink) & -has_sub);
  CategoryStats& sub_record = table.records_[static_cast<std::size_t>(sub_index)];
  sub_record.Hit = true;
  sub_record.Count += has_sub;
  const int has_primary = primary >= 1 && primary <= 12;
  const int primary_index = StatsTable::kSink + ((primary - StatsTable::kSink) & -has_primary);
  CategoryStats& primary_record = table.records_[static_cast<std::size_t>(primary_index)];
  primary_record.Hit = true;
  primary_record.Count += has_primary;
  table.marked_ = {static_cast<std::uint8_t>(sub_index), static_cast<std::uint8_t>(primary_index)};
}

}  // namespace vardello
