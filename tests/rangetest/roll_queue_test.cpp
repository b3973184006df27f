// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rangetest/roll_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <utility>
#include <vector>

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

// The repeats counted from the row, whenever asked, against a plain count of neighbours alike:
// over several moves of the row to its front, a Clear (after which the first throw has none
// before it) and a fill that is skipped.
TEST(RollQueueTest, RepeatsCountAsThePlainNeighboursDo) {
  auto queue = std::make_unique<RollQueue>();
  std::mt19937 random(25);
  std::uniform_int_distribution<int> die(1, 6);
  std::uniform_int_distribution<int> chance(0, 99);
  std::int64_t plain = 0;
  DiceRoll before;
  bool has_before = false;
  const int throws = 3 * static_cast<int>(RollQueue::kRow) + 1234;
  for (int n = 0; n < throws; ++n) {
    if (n == throws / 2) {
      queue->Clear();
      has_before = false;
      // A fill of the queue: pushed, but none of its throws counts as a repeat.
      for (int k = 0; k < 100; ++k) {
        before = MakeRoll(1, 1, 1 + k % 2);
        queue->Push(before);
      }
      queue->SkipRepeats();
      has_before = true;
    }
    // One throw in ten repeats the one before; the dice alike by chance come on top.
    DiceRoll d = MakeRoll(die(random), die(random), die(random));
    if (has_before && chance(random) < 10) d = before;
    if (has_before && d == before) ++plain;
    queue->Push(d);
    before = d;
    has_before = true;
    if (chance(random) == 0) {
      queue->CountRepeats();
      ASSERT_EQ(queue->Repeats(), plain) << "after throw " << n;
    }
  }
  queue->CountRepeats();
  EXPECT_EQ(queue->Repeats(), plain);
  EXPECT_GT(plain, throws / 10);
}

// Each form of the repeats count against the plain one, over every length around the forms'
// rounds and from every start within a round, on sums whose steps repeat often, and alike in
// one lane only (the lanes must all be compared).
TEST(RollQueueTest, EachFormCountsSameStepsAsThePlainOne) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> die(1, 2);
  std::vector<std::uint64_t> sums{0};
  for (int n = 0; n < 300; ++n) {
    const int first = die(random);
    sums.push_back(sums.back() + RollQueue::InLanes(first, n % 7 == 0 ? 3 : 1, 1));
  }
  using Form = std::int64_t (*)(const std::uint64_t*, std::size_t);
  std::vector<std::pair<const char*, Form>> forms{{"paired", &RollQueue::SameStepsPaired},
                                                  {"dispatched", &RollQueue::SameSteps}};
  if (RollQueue::HasWideSteps()) forms.emplace_back("wide", &RollQueue::SameStepsWide);
  for (const auto& [name, form] : forms) {
    for (std::size_t start = 0; start < 8; ++start) {
      for (std::size_t pairs = 0; start + pairs + 2 <= sums.size(); ++pairs) {
        ASSERT_EQ(form(&sums[start], pairs), RollQueue::SameStepsPlain(&sums[start], pairs))
            << name << " from " << start << ", " << pairs << " pairs";
      }
    }
  }
  EXPECT_GT(RollQueue::SameStepsPlain(sums.data(), sums.size() - 2), 50);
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
