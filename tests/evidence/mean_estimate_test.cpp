// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/mean_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pcg_random.hpp>

namespace vardello {
namespace {

TEST(MeanEstimate, KnownValues) {
  const MeanEstimate e = EstimateMean({1, 2, 3, 4});
  EXPECT_DOUBLE_EQ(e.mean, 2.5);
  EXPECT_NEAR(e.standard_deviation, std::sqrt(5.0 / 3.0), 1e-15);
  EXPECT_NEAR(e.standard_error, std::sqrt(5.0 / 3.0) / 2, 1e-15);
  // t(3) at 0.975 is 3.182446305284263 (tables).
  EXPECT_NEAR(e.high - e.mean, 3.182446305284263 * e.standard_error, 1e-12);
  EXPECT_NEAR(e.mean - e.low, e.high - e.mean, 1e-15);

  const MeanEstimate one = EstimateMean({7});
  EXPECT_EQ(one.mean, 7);
  EXPECT_FALSE(one.has_interval);
  EXPECT_EQ(EstimateMean({}).count, 0u);
  // A large common offset does not eat the spread.
  EXPECT_NEAR(EstimateMean({1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4}).standard_deviation,
              std::sqrt(5.0 / 3.0), 1e-6);
}

// The t interval from 4 normal values covers the true mean in 95 % of samples. Over 4000
// seeded samples the covering share has a standard deviation of sqrt(0.95 * 0.05 / 4000) =
// 0.0034; 4 of them bound it. (An interval built with the normal quantile 1.96 in place of
// t(3) = 3.18 covers only 86 %, far outside.)
TEST(MeanEstimate, TIntervalCoversAtItsLevel) {
  pcg32 random(15, 4);
  const auto normal = [&random] {
    // Box-Muller from two seeded uniforms.
    const double u1 = (random() + 0.5) / 4294967296.0;
    const double u2 = (random() + 0.5) / 4294967296.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  };
  int covered = 0;
  const int samples = 4000;
  for (int s = 0; s < samples; ++s) {
    std::vector<double> values(4);
    for (double& v : values) v = 10 + 2 * normal();
    const MeanEstimate e = EstimateMean(values);
    covered += e.low <= 10 && 10 <= e.high;
  }
  EXPECT_NEAR(static_cast<double>(covered) / samples, 0.95, 4 * 0.0034);
}

}  // namespace
}  // namespace vardello
