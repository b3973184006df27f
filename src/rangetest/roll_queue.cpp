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
  // Asked once: the processor does not change while the program runs.
  static const bool wide = HasWideSteps();
  return wide ? SameStepsWide(sums, pairs) : SameStepsPaired(sums, pairs);
}

bool RollQueue::HasWideSteps() { return __builtin_cpu_supports("avx2") != 0; }

std::int64_t RollQueue::SameStepsPlain(const std::uint64_t* sums, std::size_t pairs) {
  std::int64_t repeats = 0;
  for (std::size_t k = 0; k < pairs; ++k) {
    repeats += sums[k + 2] - sums[k + 1] == sums[k + 1] - sums[k] ? 1 : 0;
  }
  return repeats;
}

// Four running sums side by side, with their 64-bit compares, on processors that have them;
// the build itself targets none beyond the baseline, so only this function is compiled for it
// and it is only called once the processor is known to have it.
__attribute__((target("avx2"))) std::int64_t RollQueue::SameStepsWide(const std::uint64_t* sums,
                                                                      std::size_t pairs) {
  using Quad = std::uint64_t __attribute__((vector_size(32)));
  using QuadCount = std::int64_t __attribute__((vector_size(32)));
  // Steps k to k + 3 beside steps k + 1 to k + 4, from sums k to k + 5 read at three offsets;
  // two such rounds at once so that the two counts do not wait for each other.
  QuadCount same_even{0, 0, 0, 0};
  QuadCount same_odd{0, 0, 0, 0};
  std::size_t k = 0;
  for (; k + 8 <= pairs; k += 8) {
    Quad a, b, c, d, e, f;
    std::memcpy(&a, sums + k, sizeof a);
    std::memcpy(&b, sums + k + 1, sizeof b);
    std::memcpy(&c, sums + k + 2, sizeof c);
    std::memcpy(&d, sums + k + 4, sizeof d);
    std::memcpy(&e, sums + k + 5, sizeof e);
    std::memcpy(&f, sums + k + 6, sizeof f);
    same_even += reinterpret_cast<QuadCount>(b - a == c - b);
    same_odd += reinterpret_cast<QuadCount>(e - d == f - e);
  }
  const QuadCount same = same_even + same_odd;
  return -(same[0] + same[1] + same[2] + same[3]) + SameStepsPlain(sums + k, pairs - k);
}

std::int64_t RollQueue::SameStepsPaired(const std::uint64_t* sums, std::size_t pairs) {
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
  return -(same[0] + same[1]) + SameStepsPlain(sums + k, pairs - k);
}

}  // namespace vardello
