// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/stats_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "form/form.h"
#include "stats/classify.h"

namespace vardello {
namespace {

// Fixture that sends throws through the classifier into one table, as the two are meant to be used
// together. GoogleTest builds a new fixture for each test, so every test starts with a fresh
// table, while throws within a test add up.
class Tally : public ::testing::Test {
 protected:
  void Throw(const DiceRoll& roll) {
    const Classification c = ClassifyRoll(roll);
    TallyThrow(table, c.primary, c.sub);
  }
  // Collects the marked rows as a set, so one comparison catches both a mark that was not set and
  // one left over.
  std::set<int> Hits() const {
    std::set<int> hit;
    for (int i = 1; i <= 12; ++i) {
      if (table(i).Hit) hit.insert(i);
    }
    return hit;
  }
  // What must hold after every tally, whatever was thrown.
  void ExpectConsistent(int thrown) const {
    // Rows 1 to 5 are the primary categories, and a throw has exactly one of them, so their counts
    // add up to the number of throws.
    int primaries = 0;
    for (int i = 1; i <= 5; ++i) primaries += table(i).Count;
    EXPECT_EQ(primaries, thrown);
    EXPECT_EQ(table(kOuts).Count, table(kSevenOuts).Count + table(kTrippleOuts).Count);
    // Only an upper bound, because White pairs count as Pairs but as neither Green nor Black.
    // Singles always have a sub-category, so their check below is an equality.
    EXPECT_LE(table(kGreen).Count + table(kBlack).Count, table(kPairs).Count);
    EXPECT_EQ(table(kOtherSingle).Count + table(kFourFiveSix).Count + table(kOneTwoThree).Count,
              table(kSingles).Count);
    EXPECT_EQ(table(kTotal).Count, 0);
    EXPECT_GE(table(kOuts).RollsSinceOut, 0);
    EXPECT_LE(table(kOuts).RollsSinceOut, table(kOuts).MostRollsSinceOut);
    // The run counters belong to the kOuts row alone; in all other rows they stay 0.
    for (int i = 1; i <= 12; ++i) {
      if (i == kOuts) continue;
      EXPECT_EQ(table(i).RollsSinceOut, 0);
      EXPECT_EQ(table(i).MostRollsSinceOut, 0);
    }
  }

  StatsTable table;
};

TEST_F(Tally, FirstThrowASevenOut) {
  Throw(MakeRoll(1, 6, 3));
  EXPECT_EQ(table(kSevenOuts).Count, 1);
  EXPECT_EQ(table(kOuts).Count, 1);
  EXPECT_EQ(Hits(), (std::set<int>{kSevenOuts, kOuts}));
  EXPECT_EQ(table(kOuts).RollsSinceOut, 0);
  EXPECT_EQ(table(kOuts).MostRollsSinceOut, 0);
  ExpectConsistent(1);
}

// The run grows to 1 and 2, the Seven-Out 5-1-6 sets it back to 0, and 3-3-3, a Tripple but not an
// Out, starts it again at 1. The longest run keeps its 2 throughout.
TEST_F(Tally, RunWithoutAnOutAndTheLongestRun) {
  const DiceRoll throws[] = {MakeRoll(2, 2, 1), MakeRoll(1, 3, 5), MakeRoll(5, 1, 6),
                             MakeRoll(3, 3, 3)};
  const int since[] = {1, 2, 0, 1};
  const int most[] = {1, 2, 2, 2};
  for (int i = 0; i < 4; ++i) {
    Throw(throws[i]);
    EXPECT_EQ(table(kOuts).RollsSinceOut, since[i]) << "after throw " << i + 1;
    EXPECT_EQ(table(kOuts).MostRollsSinceOut, most[i]) << "after throw " << i + 1;
    ExpectConsistent(i + 1);
  }
}

// The table is not cleared between cases, so a mark surviving from the previous throw would show
// up as an extra row.
TEST_F(Tally, HitMarksOnlyTheLastThrowsRows) {
  const struct {
    DiceRoll roll;
    std::set<int> hit;
  } cases[] = {
      {MakeRoll(6, 6, 1), {kPairs}},  // White: no row of its own
      {MakeRoll(2, 2, 1), {kPairs, kGreen}},
      {MakeRoll(1, 1, 2), {kPairs, kBlack}},
      {MakeRoll(1, 2, 3), {kSingles, kOneTwoThree}},
      {MakeRoll(5, 4, 6), {kSingles, kFourFiveSix}},
      {MakeRoll(2, 4, 5), {kSingles, kOtherSingle}},
      {MakeRoll(4, 4, 4), {kTripples}},
      {MakeRoll(6, 6, 6), {kTrippleOuts, kOuts}},
      {MakeRoll(6, 3, 1), {kSevenOuts, kOuts}},
  };
  int thrown = 0;
  for (const auto& c : cases) {
    Throw(c.roll);
    EXPECT_EQ(Hits(), c.hit) << c.roll(1) << "-" << c.roll(2) << "-" << c.roll(3);
    ExpectConsistent(++thrown);
  }
}

TEST_F(Tally, AFull216TestCountsTheSameInAnyOrder) {
  std::vector<DiceRoll> all;
  for (int a = 1; a <= 6; ++a) {
    for (int b = 1; b <= 6; ++b) {
      for (int c = 1; c <= 6; ++c) all.push_back(MakeRoll(a, b, c));
    }
  }
  // The fixed seed makes the generator yield the same sequence on every run, so a failure can be
  // repeated.
  std::mt19937 shuffle(5);
  for (int order = 0; order < 3; ++order) {
    // Without a new table the second pass would count on from the first and reach 432 throws.
    table = StatsTable{};
    for (const DiceRoll& roll : all) Throw(roll);
    // Row i is at index i - 1. Row 6, the total, stays 0, and row 7 holds the Outs, 24 + 2 = 26.
    // The runs are not compared, since they depend on the order.
    const int expected[] = {24, 2, 4, 90, 96, 0, 26, 42, 42, 84, 6, 6};
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(table(i).Count, expected[i - 1]) << "row " << i;
    ExpectConsistent(216);
    // Shuffling after the checks leaves the first pass in counting order and gives the later two a
    // mixed one.
    std::shuffle(all.begin(), all.end(), shuffle);
  }
}

TEST(ClearStats, ASecondTestStartsFromZero) {
  MainForm form;
  StatsTable table;
  // The form's boxes count from 0 and the table's rows from 1. The text 17 makes sure that a 0
  // read later was written by ClearStats.
  for (int i = 0; i < 12; ++i) form.TextCntOnTst(i).SetText("17");
  // A stopped first test: a run without an Out, then an Out, then another run.
  for (const DiceRoll& roll : {MakeRoll(2, 2, 1), MakeRoll(3, 3, 3), MakeRoll(1, 6, 2),
                               MakeRoll(1, 2, 3), MakeRoll(4, 5, 6)}) {
    const Classification c = ClassifyRoll(roll);
    TallyThrow(table, c.primary, c.sub);
  }
  // Confirms there is something to clear: two throws before the Out 1-6-2 and two after it leave
  // both the current and the longest run at 2.
  ASSERT_EQ(table(kOuts).MostRollsSinceOut, 2);

  ClearStats(table, form);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(form.TextCntOnTst(i - 1).Text(), "0");
    EXPECT_EQ(table(i).Count, 0) << "row " << i;
    EXPECT_EQ(table(i).RollsSinceOut, 0) << "row " << i;
    EXPECT_EQ(table(i).MostRollsSinceOut, 0) << "row " << i;
    EXPECT_FALSE(table(i).Hit) << "row " << i;
  }
}

TEST(TallyThrow, CategoriesOffTheTableAreIgnored) {
  // Nothing the classifier gives, but the table must not be written outside its rows.
  StatsTable table;
  TallyThrow(table, 13, -1);
  TallyThrow(table, 0, 40);
  for (int i = 1; i <= 12; ++i) {
    if (i != kOuts) {
      EXPECT_EQ(table(i).Count, 0);
    }
  }
  // Neither call names an Out, so each still lengthens the run by one, although no category row is
  // counted.
  EXPECT_EQ(table(kOuts).RollsSinceOut, 2);
}

}  // namespace
}  // namespace vardello
