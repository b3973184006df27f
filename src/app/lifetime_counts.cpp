// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/lifetime_counts.h"

#include "app/vardello.h"

namespace vardello {

// Going through State() first adds the counts a full-speed test leaves for later. Element 0 of the
// range and map arrays is skipped, so number 1 lands at index 0; the gaps are copied from their
// first element.
LifetimeCounts CollectLifetimeCounts(Vardello& program) {
  const RangeTestState& state = program.Range().State();
  LifetimeCounts counts;
  counts.range_numbers.assign(state.Range38Counts.begin() + 1, state.Range38Counts.end());
  counts.map_numbers.assign(state.MapIndexCounts.begin() + 1, state.MapIndexCounts.end());
  counts.cells_216.reserve(state.CellCounts.size());
  for (const auto& cell : state.CellCounts) counts.cells_216.push_back(cell[kCellAll]);
  counts.gaps.assign(state.DeltaHistogram.begin(), state.DeltaHistogram.end());
  return counts;
}

}  // namespace vardello
