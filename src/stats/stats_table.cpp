// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/stats_table.h"

namespace vardello {

namespace {

void ClearMarks(std::array<CategoryStats, 13>& records) {
  for (CategoryStats& record : records) record.Hit = false;
}

// Turns away 0, the sub-category of a throw that has none, so record 0 is never counted in.
bool OnTable(int category) { return category >= 1 && category <= 12; }

}  // namespace

void ClearStats(StatsTable& table, MainForm& form) {
  for (int i = 1; i <= 12; ++i) {
    form.TextCntOnTst(i - 1).SetText("0");
    table(i) = CategoryStats{};
  }
  // Cell counts still waiting belong to the test before; left in place, the next SettleStats would
  // add them to the zeroed records.
  table.DropUnsettled();
}

void TallyThrow(StatsTable& table, int primary, int sub) {
  // Throws waiting by cell came before this one; settled later, they would replace its marks with
  // those of an older throw.
  SettleStats(table);
  ClearMarks(table.records_);
  // The current run starts again at an Out; the longest run only grows.
  const bool out = primary == kSevenOuts || primary == kTrippleOuts;
  CategoryStats& outs = table(kOuts);
  if (out) ++outs.Count;
  outs.Hit = out;
  outs.RollsSinceOut = out ? 0 : outs.RollsSinceOut + 1;
  outs.MostRollsSinceOut = std::max(outs.MostRollsSinceOut, outs.RollsSinceOut);
  for (const int category : {sub, primary}) {
    if (!OnTable(category)) continue;
    ++table(category).Count;
    table(category).Hit = true;
  }
}

void SettleStats(StatsTable& table) {
  // CellTally::Done sets this cell; until then, counts in the table or in also_ stay where they
  // are.
  if (table.last_unsettled_ < 0) return;
  const auto add = [&table](std::size_t cell, std::int64_t cell_throws) {
    const auto throws = static_cast<std::int32_t>(cell_throws);
    const Classification c = ClassifyCell(static_cast<int>(cell));
    table(c.primary).Count += throws;
    if (c.sub != kNoCategory) table(c.sub).Count += throws;
    // An Out counts in two records: 6-1-3 adds to 1 and 7. The runs are left alone, since
    // CellTally has already moved them on.
    if (classify_detail::kOutByCell[cell]) table(kOuts).Count += throws;
  };
  for (std::size_t cell = 0; cell < table.unsettled_.size(); ++cell) {
    const std::int32_t throws = table.unsettled_[cell];
    if (throws == 0) continue;
    table.unsettled_[cell] = 0;
    add(cell, throws);
  }
  if (table.also_ != nullptr) table.also_taken_.TakeNew(*table.also_, add);
  ClearMarks(table.records_);
  const Classification last = ClassifyCell(table.last_unsettled_);
  table(last.primary).Hit = true;
  if (last.sub != kNoCategory) table(last.sub).Hit = true;
  table(kOuts).Hit = classify_detail::kOutByCell[static_cast<std::size_t>(table.last_unsettled_)];
  table.last_unsettled_ = -1;
}

}  // namespace vardello
