// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/running_mean.h"

#include <gtest/gtest.h>

#include <vector>

namespace vardello {
namespace {

TEST(RunningMean, AgreesWithTheEstimateOfTheKeptValues) {
  const std::vector<std::vector<double>> cases = {
      {3.0},
      {0.25, 0.75},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
      // Far from zero: a naive sum of squares would lose every digit of the variance 30.
      {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16},
  };
  for (const std::vector<double>& values : cases) {
    RunningMean running;
    for (double v : values) running.Add(v);
    const MeanEstimate kept = EstimateMean(values);
    const MeanEstimate streamed = EstimateMean(running);
    EXPECT_EQ(streamed.count, kept.count);
    EXPECT_EQ(streamed.has_interval, kept.has_interval);
    EXPECT_NEAR(streamed.mean, kept.mean, 1e-12 * std::abs(kept.mean));
    EXPECT_NEAR(streamed.standard_error, kept.standard_error, 1e-9 * kept.standard_error + 1e-15);
    EXPECT_NEAR(streamed.low, kept.low, 1e-9 * std::abs(kept.low));
    EXPECT_NEAR(streamed.high, kept.high, 1e-9 * std::abs(kept.high));
  }
  RunningMean far;
  for (double v : cases[3]) far.Add(v);
  EXPECT_DOUBLE_EQ(far.Variance(), 30.0);
}

}  // namespace
}  // namespace vardello
