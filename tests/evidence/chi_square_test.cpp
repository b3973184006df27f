// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/chi_square.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pcg_random.hpp>

#include "evidence/uniformity.h"

namespace vardello {
namespace {

// The chi-square tail has closed forms for 1 and 2 degrees of freedom: erfc(sqrt(x / 2)) and
// exp(-x / 2). They check the library's tail independently, to rounding.
TEST(ChiSquare, UpperTailMatchesClosedForms) {
  for (double x : {0.01, 0.5, 3.84, 10.0, 60.0}) {
    EXPECT_NEAR(ChiSquareUpperTail(x, 1) / std::erfc(std::sqrt(x / 2)), 1, 1e-12) << x;
    EXPECT_NEAR(ChiSquareUpperTail(x, 2) / std::exp(-x / 2), 1, 1e-12) << x;
  }
  EXPECT_EQ(ChiSquareUpperTail(0, 5), 1);
}

TEST(ChiSquare, StatisticGroupsAndSmallestExpected) {
  // 60 throws of a die: expected 10 each; (5^2 + 5^2) / 10 = 5 with 5 degrees of freedom.
  const ChiSquareFit die = ChiSquareGoodnessOfFit({15, 5, 10, 10, 10, 10}, {1, 1, 1, 1, 1, 1});
  ASSERT_TRUE(die.tested);
  EXPECT_DOUBLE_EQ(die.statistic, 5.0);
  EXPECT_EQ(die.degrees_of_freedom, 5);
  EXPECT_NEAR(die.p_value, 0.4158801869955079, 1e-13);  // the chi-square(5) tail at 5
  EXPECT_DOUBLE_EQ(die.smallest_expected, 10);

  // Two groups, each against its own total, add their statistics and degrees of freedom; a
  // cell of weight 0 is left out; an empty group adds nothing.
  const ChiSquareFit groups = ChiSquareGoodnessOfFit({
      {{15, 5, 10, 10, 10, 10}, {1, 1, 1, 1, 1, 1}},
      {{6, 2, 0}, {3, 1, 0}},  // meets 3 : 1 exactly
      {{0, 0}, {1, 1}},
  });
  EXPECT_DOUBLE_EQ(groups.statistic, 5.0);
  EXPECT_EQ(groups.degrees_of_freedom, 6);
  EXPECT_EQ(groups.total, 68);
  EXPECT_DOUBLE_EQ(groups.smallest_expected, 2);

  const ChiSquareFit empty = ChiSquareGoodnessOfFit({0, 0, 0}, {1, 1, 1});
  EXPECT_FALSE(empty.tested);
  EXPECT_EQ(empty.p_value, 1);
}

// Under the null law the p-value is uniform once every expected count is large. 200 seeded
// multinomial samples of 6000 throws (expected 1000 a cell, where the chi-square law is exact
// to well under 1 %) must pass a uniformity test at 1e-3, a bound a correct computation misses
// once in a thousand seeds. The same samples tested against a die 10 % heavy on one face
// (non-centrality 6000 * sum (p - q)^2 / q = 7.6, so the median p-value is near 0.03) must
// fail it.
TEST(ChiSquare, PValuesUniformUnderTheNullAndNotUnderABias) {
  pcg32 random(15, 1);
  std::vector<double> fair_p;
  std::vector<double> biased_p;
  for (int replication = 0; replication < 200; ++replication) {
    std::vector<std::int64_t> counts(6, 0);
    for (int t = 0; t < 6000; ++t) ++counts[random(6)];
    fair_p.push_back(ChiSquareGoodnessOfFit(counts, {1, 1, 1, 1, 1, 1}).p_value);
    biased_p.push_back(ChiSquareGoodnessOfFit(counts, {1.1, 1, 1, 1, 1, 1}).p_value);
  }
  EXPECT_GT(KolmogorovSmirnovUniform(fair_p).p_value, 1e-3);
  EXPECT_LT(KolmogorovSmirnovUniform(biased_p).p_value, 1e-6);
}

}  // namespace
}  // namespace vardello
