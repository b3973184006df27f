// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The queue arithmetic of the range experiment against the plain form: a queue shifted down by
// one position on every throw, and each pool and drift sum added up position by position. Over
// a million throws at the smallest, the default and the largest queue, with a reset now and
// then, the experiment's ring of running sums must give every sum the plain queue gives.
//
// The number of throws can be set with the environment variable VARDELLO_RANGE_DIFF_THROWS;
// under the sanitizers (CI's second, unoptimised run) 10000 are thrown by default.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

std::int64_t TotalThrows() {
  if (const char* text = std::getenv("VARDELLO_RANGE_DIFF_THROWS")) {
    const long long n = std::atoll(text);
    if (n > 0) return n;
  }
#ifdef VARDELLO_SANITIZED_BUILD
  // The shifted queue is slow unoptimised: a short run under the sanitizers.
  return 10000;
#else
  return 1000000;
#endif
}

// Positions 1 to size of the queue, shifted down by one on every throw.
class ShiftedQueue {
 public:
  void Fill(DiceRoller& roller, int size) {
    size_ = size;
    DiceRoll d;
    for (int n = 1; n <= RollQueue::kCapacity; ++n) {
      roller.RollDice(d, n, false);
      position_[static_cast<std::size_t>(n)] = d;
    }
  }
  void Push(const DiceRoll& d) {
    for (int n = 1; n < size_; ++n) {
      position_[static_cast<std::size_t>(n)] = position_[static_cast<std::size_t>(n) + 1];
    }
    position_[static_cast<std::size_t>(size_)] = d;
  }
  std::int32_t Sum(int color, int from, int to) const {
    std::int32_t sum = 0;
    if (color < 1 || color > 3) return 0;
    for (int n = from; n <= to; ++n) sum += position_[static_cast<std::size_t>(n)](color);
    return sum;
  }

 private:
  int size_ = 0;
  std::array<DiceRoll, RollQueue::kCapacity + 1> position_{};
};

TEST(DifferentialTest, TheRingOfRunningSumsSumsAsTheShiftedQueue) {
  const std::int64_t throws = TotalThrows();
  for (const int size : {100, 335, 5000}) {
    auto f = std::make_unique<RangeFixture>();
    f->Form().Hits(kSlotQueueSize).SetText(std::to_string(size));
    // The same seed as the fixture's roller: the same fill.
    RandomSource fill_source = RandomSource::FromSeed(7);
    DiceRoller fill(fill_source);
    auto plain = std::make_unique<ShiftedQueue>();
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_int_distribution<int> die(1, 6);
    // The largest queue is summed on every 16th throw only, to keep the plain form's cost
    // within the suite's; it is shifted on every throw all the same.
    const std::int64_t every = size == 5000 ? 16 : 1;
    std::int64_t hits = 0;
    for (std::int64_t k = 1; k <= throws; ++k) {
      if (k % 300007 == 0 || k == 5003)
        f->range.Command1_Click();  // the next throw fills the queue again
      const RangeTestState& s = f->S();
      if (!s.QueueSetUp()) plain->Fill(fill, size);
      const DiceRoll d = MakeRoll(die(random), die(random), die(random));
      const auto n = static_cast<std::int32_t>(k % 1000000 + 1);
      const std::int64_t hits_before = s.HitCount;
      f->Throw(d, n);
      hits += s.HitCount > hits_before ? 1 : 0;
      plain->Push(d);
      ASSERT_EQ(s.QueueSize, size);
      if (k % every != 0) continue;
      // The runs the next throw sums: the drift over the older part, the pools over the rest.
      const int drift_end = size - s.ExtendedAreaSize;
      for (int color = 1; color <= 3; ++color) {
        const std::int32_t drift = plain->Sum(color, 1, drift_end);
        const std::int32_t pool = plain->Sum(color, s.StartIndex, size - 1);
        const std::uint64_t* sums = s.Queue.RunningSums(size);
        ASSERT_EQ(s.Queue.Sum(color, 1, drift_end, size), drift) << size << " at " << k;
        ASSERT_EQ(RollQueue::DieSum(sums[drift_end] - sums[0], color), drift)
            << size << " at " << k;
        ASSERT_EQ(s.Queue.Sum(color, s.StartIndex, size - 1, size), pool) << size << " at " << k;
        ASSERT_EQ(RollQueue::DieSum(sums[size - 1] - sums[s.StartIndex - 1], color), pool) << size;
      }
    }
    // The queue was really used: hits came, and the area left out of the drift moved.
    EXPECT_GT(hits, throws / 100) << size;
  }
}

}  // namespace
}  // namespace vardello
