// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/cell_counts.h"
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
//
// A full-speed test counts its throws by cell (TallyCell, cell_tally.h), which is all a throw
// needs; the records are brought up to date from those counts by SettleStats, which the program
// runs before anything reads them (a refresh, a click, the end of a test).
class StatsTable {
 public:
  CategoryStats& operator()(int category) { return records_[static_cast<std::size_t>(category)]; }
  const CategoryStats& operator()(int category) const {
    return records_[static_cast<std::size_t>(category)];
  }
  // The table also counts the throws that a tight loop counts by cell in `counts` (from those
  // counted after now), which must outlive it; they follow at SettleStats.
  void AlsoCount(const CellCounts& counts) {
    also_ = &counts;
    also_taken_.Skip(counts);
  }

 private:
  friend void TallyThrow(StatsTable& table, int primary, int sub);
  friend void SettleStats(StatsTable& table);
  friend void ClearStats(StatsTable& table, MainForm& form);
  friend struct ProgramStateAccess;  // the checkpoints save and restore the records
  friend class CellTally;

  std::array<CategoryStats, 13> records_{};  // record 0 unused
  // Throws counted by cell and not yet in the records, and the cell of the latest of them
  // (-1: none).
  std::array<std::int32_t, 216> unsettled_{};
  int last_unsettled_ = -1;
  // The throws counted by cell for the table and others at once (AlsoCount), and those of
  // them the table has taken.
  const CellCounts* also_ = nullptr;
  CellCountsTaken also_taken_;
  // Forgets the throws counted by cell and not yet in the records.
  void DropUnsettled() {
    unsettled_.fill(0);
    last_unsettled_ = -1;
    if (also_ != nullptr) also_taken_.Skip(*also_);
  }
};

// Test start: for i = 1 to 12, TextCntOnTst(i - 1) shows "0", then record i is zeroed.
void ClearStats(StatsTable& table, MainForm& form);

// Counts one throw given its primary category (1 to 5) and sub-category (8 to 12 or 0): the
// marks of the last throw are cleared, its categories and the Outs counted and marked, the
// run without an Out moved on. Numbers off the table count nowhere.
void TallyThrow(StatsTable& table, int primary, int sub);

// Adds the throws counted by cell to the records and marks the categories of the latest one.
void SettleStats(StatsTable& table);

}  // namespace vardello
