// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rangetest/roll_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>

#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

// The running sums against a plain queue of throws, over many times the ring's length.
TEST(RollQueueTest, RunsSumAsThePlainQueueDoes) {
  constexpr int kSize = 5000;
  constexpr int kEvery = 50 / ScaledForBuild(5);  // every 10th throw; 50th under the sanitizer
  auto queue = std::make_unique<RollQueue>();
  std::deque<DiceRoll> plain;
  std::mt19937 random(9);
  std::uniform_int_distribution<int> die(1, 6);
  std::uniform_int_distribution<int> position(1, kSize);
  for (int n = 0; n < 20000; ++n) {
    const DiceRoll d = MakeRoll(die(random), die(random), die(random));
    queue->Push(d);
    plain.push_back(d);
    if (plain.size() > kSize) plain.pop_front();
    if (plain.size() < kSize || n % kEvery != 0) continue;
    int from = position(random);
    int to = position(random);
    if (from > to) std::swap(from, to);
    for (int color = 1; color <= 3; ++color) {
      std::int32_t expected = 0;
      for (int p = from; p <= to; ++p) expected += plain[static_cast<std::size_t>(p - 1)](color);
      ASSERT_EQ(queue->Sum(color, from, to, kSize), expected) << from << ".." << to;
    }
    ASSERT_EQ(queue->At(to, kSize), plain[static_cast<std::size_t>(to - 1)]);
  }
}

TEST(RollQueueTest, RunsOutsideTheThrowsHeldSumToNothing) {
  RollQueue queue;
  for (int n = 0; n < 10; ++n) queue.Push(MakeRoll(2, 3, 4));
  EXPECT_EQ(queue.Sum(1, 1, 10, 10), 20);
  EXPECT_EQ(queue.Sum(3, 4, 6, 10), 12);
  EXPECT_EQ(queue.Sum(1, 5, 4, 10), 0);   // empty run
  EXPECT_EQ(queue.Sum(1, 0, 4, 10), 0);   // before the first position
  EXPECT_EQ(queue.Sum(1, 1, 11, 10), 0);  // past the newest
  EXPECT_EQ(queue.Sum(1, 1, 10, 11), 0);  // more positions than throws held
  EXPECT_EQ(queue.Sum(0, 1, 10, 10), 0);  // no die 0
  queue.Clear();
  EXPECT_EQ(queue.Sum(1, 1, 1, 1), 0);
  EXPECT_EQ(queue.At(1, 0), DiceRoll{});
}

}  // namespace
}  // namespace vardello
