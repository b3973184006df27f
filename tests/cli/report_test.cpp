// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>

#include "evidence/fit_section.h"

namespace vardello {
namespace {

TEST(GoodnessOfFitTest, StatisticDegreesOfFreedomAndPValue) {
  const FitSection s = GoodnessOfFit(FitCounts{"k", "t", "all tests", {{{50, 60, 70}, {1, 1, 1}}}});
  EXPECT_EQ(s.total, 180);
  EXPECT_DOUBLE_EQ(s.statistic, 200.0 / 60);  // (50-60)^2/60 + 0 + (70-60)^2/60
  EXPECT_EQ(s.degrees_of_freedom, 2);
  EXPECT_NEAR(s.p_value, std::exp(-100.0 / 60), 1e-12);  // two degrees of freedom: exp(-x/2)
  EXPECT_EQ(s.method, PMethod::Asymptotic);
  // Twenty expected a cell and a p-value under 0.01: that law is trusted, so the same.
  const FitSection near =
      GoodnessOfFit(FitCounts{"k", "t", "all tests", {{{10, 20, 30}, {1, 1, 1}}}});
  EXPECT_NEAR(near.p_value, std::exp(-5.0), 1e-12);
  // A smallest expected of 8 and a p-value of the law under 0.01 is found by going through
  // every table.
  const FitSection small =
      GoodnessOfFit(FitCounts{"k", "t", "all tests", {{{1, 8, 15}, {1, 1, 1}}}});
  EXPECT_EQ(small.method, PMethod::Exact);
  EXPECT_FALSE(s.skipped);
}

TEST(GoodnessOfFitTest, CountsThatMeetTheirChancesGiveZero) {
  const FitSection primary =
      GoodnessOfFit(FitCounts{"k", "t", "last test", {{{24, 2, 4, 90, 96}, {24, 2, 4, 90, 96}}}});
  EXPECT_EQ(primary.statistic, 0.0);
  EXPECT_EQ(primary.degrees_of_freedom, 4);
  EXPECT_EQ(primary.p_value, 1.0);

  // Twice over, and in groups: each group is weighed against its own total.
  const FitSection sub = GoodnessOfFit(
      FitCounts{"k", "t", "last test", {{{84, 84, 12}, {42, 42, 6}}, {{840, 60, 60}, {84, 6, 6}}}});
  EXPECT_EQ(sub.statistic, 0.0);
  // Each group of three cells gives 3 - 1 = 2 degrees of freedom, and those of the two groups add
  // up to 4.
  EXPECT_EQ(sub.degrees_of_freedom, 4);
  EXPECT_EQ(sub.total, 1140);
}

TEST(GoodnessOfFitTest, EmptyGroupsAddNothingAndAnEmptySectionIsSkipped) {
  const FitSection pairs_only = GoodnessOfFit(
      FitCounts{"k", "t", "last test", {{{5, 1, 0}, {42, 42, 6}}, {{0, 0, 0}, {84, 6, 6}}}});
  // The first group keeps its 2 degrees although one of its cells counts 0; the second has no
  // throws and brings none.
  EXPECT_EQ(pairs_only.degrees_of_freedom, 2);
  EXPECT_FALSE(pairs_only.skipped);

  const FitSection none = GoodnessOfFit(FitCounts{"k", "t", "all tests", {{{0, 0}, {1, 1}}}});
  EXPECT_TRUE(none.skipped);
  EXPECT_EQ(none.total, 0);
}

}  // namespace
}  // namespace vardello
