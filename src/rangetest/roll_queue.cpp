// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rangetest/roll_queue.h"

#include <cstring>

namespace vardello {

namespace {
// Two running sums side by side, or two steps between them.
using Pair = std::uint64_t __attribute__((vector_size(16)));
using PairCount = std::int64_t __attribute__((vector_size(16)));
using Halves = std::int32_t __attribute__((vector_size(16)));

Pair PairAt(const std::uint64_t* sums) {
  Pair pair;
  std::memcpy(&pair, sums, sizeof pair);
  return pair;
}
// -1 in each place where the two steps are the same, else 0: compared by halves, as the
// processor every build runs on compares, and the two halves of each place then joined.
PairCount Same(Pair x, Pair y) {
  const Halves halves = reinterpret_cast<Halves>(x) == reinterpret_cast<Halves>(y);
  return reinterpret_cast<PairCount>(halves & __builtin_shufflevector(halves, halves, 1, 0, 3, 2));
}
}  // namespace

std::int64_t RollQueue::SameSteps(const std::uint64_t* sums, std::size_t pairs) {
  // Every throw since the row last moved passes through here once, so the steps are compared
  // two at a time, four to a round: sums k to k + 5 give steps k to k + 4, and each step is
  // set beside the next. A comparison gives -1 where the two are the same.
  PairCount same{0, 0};
  std::size_t k = 0;
  for (; k + 4 <= pairs; k += 4) {
    const Pair a = PairAt(sums + k);
    const Pair b = PairAt(sums + k + 2);
    const Pair c = PairAt(sums + k + 4);
    const Pair ab = __builtin_shufflevector(a, b, 1, 2);
    const Pair bc = __builtin_shufflevector(b, c, 1, 2);
    same += Same(ab - a, b - ab);
    same += Same(bc - b, c - bc);
  }
  std::int64_t repeats = -(same[0] + same[1]);
  for (; k < pairs; ++k) {
    repeats += sums[k + 2] - sums[k + 1] == sums[k + 1] - sums[k] ? 1 : 0;
  }
  return repeats;
}

}  // namespace vardello
