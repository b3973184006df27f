// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/roll_dice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace vardello {
namespace {

// Checks how a DiceRoller fills three dice, either from a fixed sequence or from its RandomSource.
// The last argument of RollDice chooses: true takes the throw with the given number, 1 to 216, and
// false takes the next throw of the source, whatever the number. Sequence tests seed a source only
// because the roller needs one. Random throws are checked against a second source with the same
// seed, drawn from in step.
TEST(RollDice, SequenceNumbersGiveTheirThrows) {
  RandomSource source = RandomSource::FromSeed(7);
  DiceRoller roller(source);
  const struct {
    std::int32_t n;
    DiceRoll roll;
  } cases[] = {
      {1, MakeRoll(1, 1, 1)},  {6, MakeRoll(1, 1, 6)},  {7, MakeRoll(1, 2, 1)},
      {36, MakeRoll(1, 6, 6)}, {37, MakeRoll(2, 1, 1)}, {216, MakeRoll(6, 6, 6)},
  };
  for (const auto& c : cases) {
    DiceRoll dice;
    roller.RollDice(dice, c.n, true);
    EXPECT_EQ(dice, c.roll) << "sequence number " << c.n;
  }
}

TEST(RollDice, TheSequenceHoldsEveryOrderedThrowOnce) {
  RandomSource source = RandomSource::FromSeed(7);
  DiceRoller roller(source);
  std::set<std::array<int, 3>> seen;
  // Indexed by die 1 to 3 and face 1 to 6; row 0 and column 0 stay unused, hence the sizes 4 and
  // 7.
  std::array<std::array<int, 7>, 4> per_position{};
  std::map<std::array<int, 3>, int> unordered;
  for (std::int32_t n = 1; n <= 216; ++n) {
    DiceRoll dice;
    roller.RollDice(dice, n, true);
    std::array<int, 3> d{dice(1), dice(2), dice(3)};
    // The throw is n - 1 written in base 6, first die highest: for n = 100, 99 is 2 * 36 + 4 * 6 +
    // 3, which gives 3, 5, 4.
    EXPECT_EQ((d[0] - 1) * 36 + (d[1] - 1) * 6 + (d[2] - 1), n - 1);  // the grid's cell
    seen.insert(d);
    for (int k = 1; k <= 3; ++k) ++per_position[static_cast<std::size_t>(k)][dice(k)];
    std::sort(d.begin(), d.end());
    ++unordered[d];
  }
  EXPECT_EQ(seen.size(), 216u);
  for (int k = 1; k <= 3; ++k) {
    for (int v = 1; v <= 6; ++v) EXPECT_EQ(per_position[static_cast<std::size_t>(k)][v], 36);
  }
  EXPECT_EQ((unordered[{1, 1, 2}]), 3);
  EXPECT_EQ((unordered[{1, 2, 3}]), 6);
  EXPECT_EQ((unordered[{2, 2, 2}]), 1);
  // Without regard to order there are 6 triples, 30 throws with one pair and 20 with three
  // different faces; 6 * 1 + 30 * 3 + 20 * 6 makes 216 again.
  EXPECT_EQ(unordered.size(), 56u);
}

TEST(RollDice, FirstCallFillsTheSequenceWhateverItsMode) {
  RandomSource source = RandomSource::FromSeed(7);
  DiceRoller roller(source);
  EXPECT_FALSE(roller.Sequence216Built());
  DiceRoll dice;
  // A random throw with an invalid sequence number still builds the table.
  roller.RollDice(dice, 0, false);
  EXPECT_TRUE(roller.Sequence216Built());
  EXPECT_EQ(roller.Sequence().entry[100], MakeRoll(3, 5, 4));
  roller.RollDice(dice, 100, true);
  EXPECT_EQ(dice, MakeRoll(3, 5, 4));
}

TEST(RollDice, OutOfRangeSequenceNumberLeavesTheDiceAlone) {
  RandomSource source = RandomSource::FromSeed(7);
  DiceRoller roller(source);
  // The smallest value is written as a subtraction because 2147483648 does not fit an int, and the
  // values in this list must share one type.
  for (std::int32_t n : {0, -1, 217, 2147483647, -2147483647 - 1}) {
    DiceRoll dice = MakeRoll(2, 4, 6);
    roller.RollDice(dice, n, true);
    EXPECT_EQ(dice, MakeRoll(2, 4, 6)) << n;
  }
}

TEST(DieFromDraw, EveryDrawGivesTheDieOfItsSixth) {
  EXPECT_EQ(DieFromDraw(0.0f), 1);
  EXPECT_EQ(DieFromDraw(std::nextafter(1.0f, 0.0f)), 6);
  // Every value the source can give: k / 2^24. The roller's whole-number path must give the
  // very same die as the formula.
  for (std::uint32_t k = 0; k < (1u << 24); ++k) {
    // Both steps are exact, as a float holds whole numbers up to 2^24 and the factor is a power of
    // two. The first change of die falls between k = 2796202, which gives 1, and 2796203, which
    // gives 2.
    const float r = static_cast<float>(k) * (1.0f / 16777216.0f);
    const int die = DieFromDraw(r);
    ASSERT_GE(die, 1);
    ASSERT_LE(die, 6);
    ASSERT_LE((die - 1) / 6.0, r);
    ASSERT_LT(r, die / 6.0);
    ASSERT_EQ(DieFromDrawBits(k), die) << k;
  }
}

TEST(RollDice, RandomThrowTakesThreeDrawsInDieOrder) {
  RandomSource source = RandomSource::FromSeed(99);
  RandomSource twin = RandomSource::FromSeed(99);
  DiceRoller roller(source);
  std::array<int, 7> faces{};
  for (int i = 0; i < 6000; ++i) {
    DiceRoll dice;
    dice.die[0] = 42;  // not a die: must stay as it is
    roller.RollDice(dice, i, false);
    ASSERT_EQ(dice.die[0], 42);
    for (int k = 1; k <= 3; ++k) {
      // The twin takes exactly three draws per throw, so one draw too many, too few or out of
      // order in the roller would soon make the two disagree.
      ASSERT_EQ(dice(k), DieFromDraw(twin.NextUniform()));
      ++faces[static_cast<std::size_t>(dice(k))];
    }
  }
  // 18,000 dice make 3000 of each face, with a standard deviation of 50, so the tolerance is six
  // of those.
  for (int v = 1; v <= 6; ++v) EXPECT_NEAR(faces[static_cast<std::size_t>(v)], 3000, 300);
}

TEST(RollDice, ReplayedThrowsComeInOrderAndRunOut) {
  RandomSource source = RandomSource::FromThrows({MakeRoll(5, 1, 6), MakeRoll(2, 2, 3)});
  DiceRoller roller(source);
  DiceRoll dice;
  dice.die[0] = 42;
  roller.RollDice(dice, 1, false);
  EXPECT_EQ(dice(1), 5);
  EXPECT_EQ(dice(2), 1);
  EXPECT_EQ(dice(3), 6);
  EXPECT_EQ(dice.die[0], 42);
  // A sequential throw does not use up a replayed one.
  roller.RollDice(dice, 216, true);
  EXPECT_EQ(dice(1), 6);
  roller.RollDice(dice, 2, false);
  EXPECT_EQ(dice(1), 2);
  EXPECT_EQ(dice(3), 3);
  EXPECT_THROW(roller.RollDice(dice, 3, false), ReplayExhausted);
}

}  // namespace
}  // namespace vardello
