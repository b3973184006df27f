// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/classify.h"

#include <gtest/gtest.h>

#include <array>

namespace vardello {
namespace {

// Each row gives a throw, its primary category and its sub-category, with kNoCategory where the
// primary has no finer split. Several rows repeat one set of dice in another order, so an answer
// that leaned on die positions would fail here.
TEST(ClassifyRoll, TableEdgeCases) {
  const struct {
    DiceRoll roll;
    int primary;
    int sub;
  } cases[] = {
      // Seven-Outs: exactly one 1 and exactly one 6.
      {MakeRoll(1, 6, 3), kSevenOuts, kNoCategory},
      {MakeRoll(6, 2, 1), kSevenOuts, kNoCategory},
      {MakeRoll(5, 1, 6), kSevenOuts, kNoCategory},
      {MakeRoll(1, 2, 6), kSevenOuts, kNoCategory},  // not the Single it also looks like
      // White pairs: two 6s or two 1s beside the other end.
      {MakeRoll(1, 6, 6), kPairs, kNoCategory},
      {MakeRoll(6, 1, 6), kPairs, kNoCategory},
      {MakeRoll(1, 1, 6), kPairs, kNoCategory},
      {MakeRoll(6, 6, 1), kPairs, kNoCategory},
      {MakeRoll(1, 1, 1), kTrippleOuts, kNoCategory},
      {MakeRoll(6, 6, 6), kTrippleOuts, kNoCategory},
      {MakeRoll(2, 2, 2), kTripples, kNoCategory},
      {MakeRoll(3, 3, 3), kTripples, kNoCategory},
      {MakeRoll(4, 4, 4), kTripples, kNoCategory},
      {MakeRoll(5, 5, 5), kTripples, kNoCategory},
      {MakeRoll(3, 2, 1), kSingles, kOneTwoThree},
      {MakeRoll(6, 4, 5), kSingles, kFourFiveSix},
      {MakeRoll(1, 3, 5), kSingles, kOtherSingle},
      {MakeRoll(2, 3, 4), kSingles, kOtherSingle},
      {MakeRoll(2, 2, 1), kPairs, kGreen},
      {MakeRoll(4, 6, 4), kPairs, kGreen},
      {MakeRoll(1, 1, 2), kPairs, kBlack},
      {MakeRoll(5, 3, 5), kPairs, kBlack},
      {MakeRoll(4, 6, 6), kPairs, kBlack},
      {MakeRoll(3, 6, 6), kPairs, kGreen},
  };
  for (const auto& c : cases) {
    const Classification got = ClassifyRoll(c.roll);
    // The roll is indexed from 1, and the dice go into the message because the loop alone would
    // not tell which row failed.
    EXPECT_EQ(got.primary, c.primary) << c.roll(1) << "-" << c.roll(2) << "-" << c.roll(3);
    EXPECT_EQ(got.sub, c.sub) << c.roll(1) << "-" << c.roll(2) << "-" << c.roll(3);
  }
}

// Walks all 6 x 6 x 6 = 216 ordered throws and checks the classifier twice: against the five
// primary predicates throw by throw, and against totals that can be worked out by hand.
TEST(ClassifyRoll, AllOrderedThrowsCountAsTheTableSays) {
  std::array<int, 13> count{};
  int white = 0;
  for (int a = 1; a <= 6; ++a) {
    for (int b = 1; b <= 6; ++b) {
      for (int c = 1; c <= 6; ++c) {
        const DiceRoll roll = MakeRoll(a, b, c);
        // Exactly one primary predicate holds, and it is the one the classifier reports.
        const bool holds[] = {IsSevenOut(roll), IsTrippleOut(roll), IsTripple(roll), IsPair(roll),
                              IsSingle(roll)};
        int holding = 0;
        int which = 0;
        for (int i = 0; i < 5; ++i) {
          if (holds[i]) {
            ++holding;
            // The order of holds must follow the numbering of the primary constants, 1 to 5,
            // because the index plus one is compared with got.primary.
            which = i + 1;
          }
        }
        // With no predicate true, which would stay 0, and with two it would keep the last, so the
        // comparison below needs exactly one.
        ASSERT_EQ(holding, 1) << a << b << c;
        const Classification got = ClassifyRoll(roll);
        ASSERT_EQ(got.primary, which) << a << b << c;
        // Every ordering of a throw is the same kind of throw.
        EXPECT_EQ(ClassifyRoll(MakeRoll(c, a, b)).sub, got.sub);
        // A rotation and a swap together generate all six orderings. As the loops visit every
        // throw, these two checks link each throw to all its permutations.
        EXPECT_EQ(ClassifyRoll(MakeRoll(b, a, c)).sub, got.sub);
        ++count[static_cast<std::size_t>(got.primary)];
        if (got.sub != kNoCategory) ++count[static_cast<std::size_t>(got.sub)];
        if (got.primary == kPairs && got.sub == kNoCategory) ++white;
      }
    }
  }
  // One 1, one 6 and a third die from 2 to 5 give 4 sets of 6 orderings, so 24.
  EXPECT_EQ(count[kSevenOuts], 24);
  EXPECT_EQ(count[kTrippleOuts], 2);
  EXPECT_EQ(count[kTripples], 4);
  // 6 pair values x 5 odd dice x 3 places for the odd die make 90, which splits into 42 Green, 42
  // Black and 6 White.
  EXPECT_EQ(count[kPairs], 90);
  // 6 x 5 x 4 = 120 throws have three different dice; taking off the 24 Seven-Outs leaves 96.
  EXPECT_EQ(count[kSingles], 96);
  EXPECT_EQ(count[kGreen], 42);
  EXPECT_EQ(count[kBlack], 42);
  EXPECT_EQ(white, 6);
  EXPECT_EQ(count[kOtherSingle], 84);
  EXPECT_EQ(count[kFourFiveSix], 6);
  EXPECT_EQ(count[kOneTwoThree], 6);
  EXPECT_EQ(count[kTotal], 0);
  EXPECT_EQ(count[kOuts], 0);  // the tally's aggregate, never the classifier's answer
}

TEST(SetPredicates, CountDiceAgainstTheGivenValues) {
  EXPECT_TRUE(IsPairSet(MakeRoll(2, 5, 2), 2, 5));
  EXPECT_FALSE(IsPairSet(MakeRoll(2, 5, 2), 5, 2));  // pair value first
  // A pair set needs two different values, so asking for 2 and 2 is false whatever the dice show.
  EXPECT_FALSE(IsPairSet(MakeRoll(2, 2, 2), 2, 2));
  EXPECT_FALSE(IsPairSet(MakeRoll(2, 2, 3), 2, 2));
  EXPECT_FALSE(IsPairSet(MakeRoll(2, 2, 2), 2, 3));
  EXPECT_TRUE(IsSingleSet(MakeRoll(3, 1, 2), 1, 2, 3));
  // Every die here is one of the wanted values, but the 2 does not occur, so membership alone is
  // not enough.
  EXPECT_FALSE(IsSingleSet(MakeRoll(3, 1, 1), 1, 2, 3));
  EXPECT_FALSE(IsSingleSet(MakeRoll(4, 5, 6), 1, 2, 3));
}

TEST(ClassifyRoll, DiceOffTheTableStillGetTheRulesAnswer) {
  // Only a bad recorded throw can look like this; the literal rules decide it.
  EXPECT_EQ(ClassifyRoll(MakeRoll(0, 1, 6)).primary, kSevenOuts);
  // Three equal dice are Tripple-Outs only for 1 and 6; any other value, even 7 or 0, falls to
  // Tripples.
  EXPECT_EQ(ClassifyRoll(MakeRoll(7, 7, 7)).primary, kTripples);
  EXPECT_EQ(ClassifyRoll(MakeRoll(0, 0, 0)).primary, kTripples);
  const Classification single = ClassifyRoll(MakeRoll(7, 2, 9));
  EXPECT_EQ(single.primary, kSingles);
  EXPECT_EQ(single.sub, kOtherSingle);
}

}  // namespace
}  // namespace vardello
