// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cell_counts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace vardello {
namespace {

// Two readers of one count, taking at their own times, each get every throw counted once,
// and a reader that starts afresh gets only what is counted after.
TEST(CellCountsTest, EachReaderTakesEveryThrowOnceAtItsOwnTimes) {
  CellCounts counts;
  std::array<std::int64_t, 216> early{};
  std::array<std::int64_t, 216> late{};
  std::array<std::int64_t, 216> fresh{};
  CellCountsTaken early_taken;
  CellCountsTaken late_taken;
  CellCountsTaken fresh_taken;
  const auto into = [](std::array<std::int64_t, 216>& sums) {
    return [&sums](std::size_t cell, std::int64_t throws) { sums[cell] += throws; };
  };
  std::int64_t after_fresh = 0;
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 1000; ++k)
      ++counts.by_cell[static_cast<std::size_t>((k * 37 + round) % 216)];
    if (round == 2) fresh_taken.Skip(counts);
    if (round > 2) after_fresh += 1000;
    early_taken.TakeNew(counts, into(early));  // every round
    if (round == 3) fresh_taken.TakeNew(counts, into(fresh));
  }
  late_taken.TakeNew(counts, into(late));  // once, at the end
  fresh_taken.TakeNew(counts, into(fresh));
  EXPECT_EQ(early, counts.by_cell);
  EXPECT_EQ(late, counts.by_cell);
  std::int64_t fresh_total = 0;
  for (const std::int64_t n : fresh) fresh_total += n;
  EXPECT_EQ(fresh_total, after_fresh);
}

}  // namespace
}  // namespace vardello
