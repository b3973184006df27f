// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/range_counts.h"

namespace vardello {

namespace {

// Pairs each counter of `a` with the same one of `b`, so that += and -= share one list of fields;
// a counter added to the struct needs a line here, or sums and differences leave it at `a`'s
// value.
template <typename Op>
void EachCount(RangeCounts& a, const RangeCounts& b, Op op) {
  op(a.throws, b.throws);
  op(a.hits, b.hits);
  for (std::size_t i = 0; i < a.range_numbers.size(); ++i)
    op(a.range_numbers[i], b.range_numbers[i]);
  for (std::size_t i = 0; i < a.map_numbers.size(); ++i) op(a.map_numbers[i], b.map_numbers[i]);
  for (std::size_t i = 0; i < a.cells.size(); ++i) op(a.cells[i], b.cells[i]);
  for (std::size_t i = 0; i < a.gaps.size(); ++i) op(a.gaps[i], b.gaps[i]);
  op(a.repeats, b.repeats);
}

}  // namespace

RangeCounts& RangeCounts::operator+=(const RangeCounts& other) {
  EachCount(*this, other, [](std::int64_t& x, std::int64_t y) { x += y; });
  return *this;
}

// Nothing stops at zero: 5 less 8 leaves -3, so the earlier reading belongs in `other`.
RangeCounts& RangeCounts::operator-=(const RangeCounts& other) {
  EachCount(*this, other, [](std::int64_t& x, std::int64_t y) { x -= y; });
  return *this;
}

std::int64_t RangeCounts::Gaps() const {
  std::int64_t total = 0;
  // Adds up how many gaps there were, not their lengths: a gap of 70 throws sits in the last bin
  // and counts as one.
  for (std::int64_t g : gaps) total += g;
  return total;
}

}  // namespace vardello
