// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "stats/classify.h"
#include "stats/stats_table.h"

namespace vardello {

// The fast form of TallyThrow for a full-speed test's throws of real dice, which TallyThrow
// counts by their categories at once: these are counted by cell, and SettleStats brings the
// records up to date from those counts before anyone reads them. The tests hold the two
// together.

namespace cell_tally_detail {
// Whether the throw in a cell lets the run without an Out go on, as a mask: 0 for an Out, all
// bits set otherwise.
extern const std::array<std::int32_t, 216> kRunGoesOnByCell;
}  // namespace cell_tally_detail

// Throws of real dice counted by cell (TallyCell, one throw at a time), for a tight loop: each
// is counted in its cell and moves the run without an Out on, which is kept in registers until
// Done() puts it back with the cell of the last throw counted (-1: none since the table last
// heard of one); the categories and marks follow at SettleStats. Nothing else may count in the
// table meanwhile.
class CellTally {
 public:
  explicit CellTally(StatsTable& table)
      : table_(&table), rolls_since_out_(table.records_[kOuts].RollsSinceOut) {}
  [[gnu::always_inline]] void Count(int cell) {
    ++table_->unsettled_[static_cast<std::size_t>(cell)];
    MoveRun(cell);
  }
  // A throw counted by cell for the table elsewhere (StatsTable::AlsoCount): only the run
  // without an Out moves.
  [[gnu::always_inline]] void MoveRun(int cell) {
    // An Out ends the run, with no branch on what is as random as the dice.
    rolls_since_out_ = (rolls_since_out_ + 1) &
                       cell_tally_detail::kRunGoesOnByCell[static_cast<std::size_t>(cell)];
    // The longest run is seldom beaten: it stays in the table, and a branch that is nearly
    // never taken keeps it there.
    std::int32_t& most = table_->records_[kOuts].MostRollsSinceOut;
    if (rolls_since_out_ > most) [[unlikely]] {
      most = rolls_since_out_;
    }
  }
  void Done(int last_cell) {
    table_->records_[kOuts].RollsSinceOut = rolls_since_out_;
    if (last_cell >= 0) table_->last_unsettled_ = last_cell;
  }

 private:
  StatsTable* table_;
  std::int32_t rolls_since_out_;
};

// TallyThrow for a throw of real dice given by its cell (see CellTally).
inline void TallyCell(StatsTable& table, int cell) {
  CellTally tally(table);
  tally.Count(cell);
  tally.Done(cell);
}

}  // namespace vardello
