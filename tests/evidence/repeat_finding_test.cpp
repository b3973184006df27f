// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/repeat_finding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/dice.h"

namespace vardello {
namespace {

RangeCounts EvenCells(std::int64_t each, std::int64_t repeats) {
  RangeCounts counts;
  counts.cells.fill(each);
  counts.throws = 216 * each;
  counts.repeats = repeats;
  return counts;
}

// The p-value against the binomial summed term by term: 432 throws, two in every cell, so the
// chance of two alike is 2 x 216 / (432 x 431) = 1/431 and one repeat is expected.
TEST(RepeatFinding, ThePValueIsTheBinomialsOnBothSides) {
  const double n = 432;
  const double p = 1.0 / 431;
  const auto term = [&](double k) {
    return std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) +
                    k * std::log(p) + (n - k) * std::log1p(-p));
  };
  // 5 repeats: nothing as far below 1.0 as 5 is above it, so only the upper side counts.
  double at_least_5 = 0;
  for (double k = 5; k <= n; ++k) at_least_5 += term(k);
  const Finding five = RepeatFinding(EvenCells(2, 5));
  ASSERT_TRUE(five.tested) << five.not_tested;
  EXPECT_EQ(five.method, PMethod::Exact);
  EXPECT_NEAR(five.p_value, at_least_5, 1e-12);
  EXPECT_NEAR(five.statistic, std::pow(5 - n * p, 2) / (n * p * (1 - p)), 1e-9);
  EXPECT_EQ(five.degrees_of_freedom, 1);
  // Both sides around the 1.0023 expected: 2 repeats are 0.998 above it and 0 lies as far
  // below; 0 repeats are 1.002 below it and only 3 or more lie as far above.
  const double at_least_2 = 1 - term(0) - term(1);
  EXPECT_NEAR(RepeatFinding(EvenCells(2, 2)).p_value, term(0) + at_least_2, 1e-9);
  EXPECT_NEAR(RepeatFinding(EvenCells(2, 0)).p_value, term(0) + at_least_2 - term(2), 1e-9);
}

TEST(RepeatFinding, DiceThatStickOrAvoidTheirLastThrowFail) {
  RangeCounts alternating;  // "1 2 3" and "4 5 6" in turn: no repeat where half are expected
  alternating.cells[static_cast<std::size_t>(CellOfFaces(1, 2, 3))] = 500000;
  alternating.cells[static_cast<std::size_t>(CellOfFaces(4, 5, 6))] = 500000;
  alternating.throws = 1000000;
  const struct {
    const char* what;
    RangeCounts counts;
    Verdict verdict;
  } cases[] = {
      {"as many as fair dice give", EvenCells(4630, 4629), Verdict::Normal},
      {"one throw in ten repeats", EvenCells(4630, 100000 + 4167), Verdict::Failed},
      {"one in a hundred", EvenCells(4630, 10000 + 4583), Verdict::Failed},
      {"270 too many (z near 4)", EvenCells(4630, 4629 + 270), Verdict::Unusual},
      {"none at all", EvenCells(4630, 0), Verdict::Failed},
      {"alternating", alternating, Verdict::Failed},
  };
  for (const auto& c : cases) {
    const Finding f = RepeatFinding(c.counts);
    ASSERT_TRUE(f.tested) << c.what << ": " << f.not_tested;
    EXPECT_EQ(f.verdict, c.verdict) << c.what << ": p " << f.p_value;
  }
}

TEST(RepeatFinding, WithoutTwoCellsOrTwoThrowsThereIsNothingToTest) {
  RangeCounts one_cell;
  one_cell.cells[static_cast<std::size_t>(CellOfFaces(6, 6, 6))] = 500;
  one_cell.repeats = 500;
  RangeCounts one_throw;
  one_throw.cells[0] = 1;
  for (const RangeCounts& counts : {one_cell, one_throw, RangeCounts{}}) {
    const Finding f = RepeatFinding(counts);
    EXPECT_FALSE(f.tested);
    EXPECT_FALSE(f.not_tested.empty());
  }
}

}  // namespace
}  // namespace vardello
