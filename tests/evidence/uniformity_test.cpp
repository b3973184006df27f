// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/uniformity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pcg_random.hpp>

namespace vardello {
namespace {

double Uniform(pcg32& random) { return (random() + 0.5) / 4294967296.0; }

TEST(KolmogorovSmirnov, TailAgainstIndependentValues) {
  // The worked case of Marsaglia, Tsang and Wang: P(D_10 < 0.274) = 0.6284796154565043.
  EXPECT_NEAR(KolmogorovSmirnovUpperTail(10, 0.274), 1 - 0.6284796154565043, 1e-14);
  // One value u: D_1 = max(u, 1 - u), so P(D_1 >= d) = 2 (1 - d) for d >= 1/2.
  for (double d : {0.5, 0.6, 0.9, 0.999}) {
    EXPECT_NEAR(KolmogorovSmirnovUpperTail(1, d), 2 * (1 - d), 1e-14) << d;
  }
  // D_n >= 1/(2n) always, and D_n < 1.
  EXPECT_EQ(KolmogorovSmirnovUpperTail(7, 0.05), 1);
  EXPECT_EQ(KolmogorovSmirnovUpperTail(7, 1), 0);
  // For n values d = 1 - e needs all in the outer e at one end: 2 e^n, exactly.
  EXPECT_NEAR(KolmogorovSmirnovUpperTail(4, 0.9) / (2 * std::pow(0.1, 4)), 1, 1e-10);
}

// The computation switches between the exact matrix law, twice the one-sided law (tails) and
// Kolmogorov's limit (large n). A switch must not leave a step. Around p = 0.01, log p is
// smooth in log d with a second derivative near -8 n d^2 = -21, so over steps of 1e-3 in log d
// its second differences stay near 2e-5; a step of relative size e adds e to one of them.
// Twice the one-sided law is off the two-sided one by the chance that both sides reach d,
// about p^4 / 8 of p here, so the bound 1e-4 holds. Kolmogorov's corrected limit is off the
// exact law at n = 2000 by a few in 10^3 of p: no matter for a verdict whose bands are decades.
TEST(KolmogorovSmirnov, NoStepWhereTheMethodChanges) {
  for (std::size_t n : {50u, 400u}) {
    const double centre = 1.628 / std::sqrt(static_cast<double>(n));  // p near 0.01
    std::vector<double> log_p;
    for (int i = -20; i <= 20; ++i) {
      log_p.push_back(std::log(KolmogorovSmirnovUpperTail(n, centre * std::exp(i * 1e-3))));
    }
    for (std::size_t i = 1; i + 1 < log_p.size(); ++i) {
      EXPECT_NEAR(log_p[i - 1] + log_p[i + 1] - 2 * log_p[i], 0, 1e-4) << n << " " << i;
    }
  }
  for (double x : {0.6, 1.0, 1.5}) {
    const double exact = KolmogorovSmirnovUpperTail(2000, x / std::sqrt(2000.0));
    const double limit = KolmogorovSmirnovUpperTail(2001, x / std::sqrt(2001.0));
    EXPECT_NEAR(limit / exact, 1, 5e-3) << x;
  }
}

// A Monte Carlo check of the middle of the law: 20000 seeded samples of 5 values. The count at
// or above d is binomial; 4 standard deviations, sqrt(p (1 - p) / 20000), bound its share.
TEST(KolmogorovSmirnov, TailAgreesWithSimulation) {
  pcg32 random(15, 2);
  const int samples = 20000;
  const std::vector<double> cuts = {0.3, 0.45, 0.6};
  std::vector<int> at_or_above(cuts.size(), 0);
  for (int s = 0; s < samples; ++s) {
    std::vector<double> values(5);
    for (double& v : values) v = Uniform(random);
    const double d = KolmogorovSmirnovUniform(values).statistic;
    for (std::size_t c = 0; c < cuts.size(); ++c) at_or_above[c] += d >= cuts[c];
  }
  for (std::size_t c = 0; c < cuts.size(); ++c) {
    const double p = KolmogorovSmirnovUpperTail(5, cuts[c]);
    const double share = static_cast<double>(at_or_above[c]) / samples;
    EXPECT_NEAR(share, p, 4 * std::sqrt(p * (1 - p) / samples)) << cuts[c];
  }
}

TEST(KolmogorovSmirnov, FlagsValuesThatAreNotUniform) {
  pcg32 random(15, 3);
  std::vector<double> uniform;
  std::vector<double> squared;  // u^2 piles up near 0: D is about 1/4 for large n
  for (int i = 0; i < 300; ++i) {
    const double u = Uniform(random);
    uniform.push_back(u);
    squared.push_back(u * u);
  }
  // Uniform values pass at 1e-3 (a fair seed fails once in a thousand); the squares, with D
  // near 0.25 = 4.3 / sqrt(300), lie far in the tail.
  EXPECT_GT(KolmogorovSmirnovUniform(uniform).p_value, 1e-3);
  EXPECT_LT(KolmogorovSmirnovUniform(squared).p_value, 1e-10);
  EXPECT_EQ(KolmogorovSmirnovUniform({}).p_value, 1);
}

}  // namespace
}  // namespace vardello
