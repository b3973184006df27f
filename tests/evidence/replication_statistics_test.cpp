#include "evidence/replication_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vardello {
namespace {

TEST(ReplicationStatistics, StudentIntervalOfKnownValues) {
  // 1 to 10: mean 5.5, sample standard deviation sqrt(55 / 6), t(0.975, 9) = 2.2621571628.
  RunningMean values;
  for (int i = 1; i <= 10; ++i) values.Add(i);
  const MeanInterval m = StudentInterval(values);
  const double se = std::sqrt(55.0 / 6.0) / std::sqrt(10.0);
  EXPECT_EQ(m.count, 10);
  EXPECT_DOUBLE_EQ(m.mean, 5.5);
  EXPECT_NEAR(m.standard_error, se, 1e-12);
  EXPECT_NEAR(m.low, 5.5 - 2.2621571628 * se, 1e-9);
  EXPECT_NEAR(m.high, 5.5 + 2.2621571628 * se, 1e-9);

  // Two values: t(0.975, 1) = 12.7062047362; one value has no error at all.
  RunningMean two;
  two.Add(0.25);
  two.Add(0.75);
  EXPECT_NEAR(StudentInterval(two).high, 0.5 + 12.7062047362 * 0.25, 1e-8);
  RunningMean one;
  one.Add(3);
  EXPECT_FALSE(StudentInterval(one).has_interval);
  EXPECT_DOUBLE_EQ(StudentInterval(one).mean, 3);
}

TEST(ReplicationStatistics, RunningMeanKeepsPrecisionFarFromZero) {
  // A naive sum of squares loses every digit of this variance.
  RunningMean values;
  for (double v : {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}) values.Add(v);
  EXPECT_DOUBLE_EQ(values.Variance(), 30.0);
}

TEST(ReplicationStatistics, KolmogorovTailAtKnownPoints) {
  // Kolmogorov's law: P(K > 1.3581) = 0.05, P(K > 1.6276) = 0.01, P(K > 1) = 0.2699996716.
  EXPECT_NEAR(KolmogorovTail(1.3581), 0.05, 1e-4);
  EXPECT_NEAR(KolmogorovTail(1.6276), 0.01, 1e-4);
  EXPECT_NEAR(KolmogorovTail(1.0), 0.2699996716, 1e-9);
  EXPECT_DOUBLE_EQ(KolmogorovTail(0.0), 1.0);
  EXPECT_LT(KolmogorovTail(5.0), 1e-20);
}

TEST(ReplicationStatistics, UniformityTestOfEvenAndOfBunchedValues) {
  // Values at (i - 0.5) / n are as even as n values can be: D = 0.5 / n.
  std::vector<double> even;
  for (int i = 1; i <= 100; ++i) even.push_back((i - 0.5) / 100);
  const KolmogorovSmirnov good = UniformityTest(even);
  EXPECT_NEAR(good.statistic, 0.005, 1e-12);
  EXPECT_GT(good.p_value, 0.999);

  // All p-values below 0.1: D = 0.9, and no uniform sample of 20 comes near that.
  std::vector<double> bunched;
  for (int i = 0; i < 20; ++i) bunched.push_back(0.1 * (20 - i) / 21.0);
  const KolmogorovSmirnov bad = UniformityTest(bunched);
  EXPECT_NEAR(bad.statistic, 1 - 0.1 * 20 / 21.0, 1e-12);
  EXPECT_LT(bad.p_value, 1e-10);
  EXPECT_EQ(bad.count, 20);

  // A middling case against the exact law of n = 10 (Marsaglia, Tsang and Wang's matrix
  // method, computed apart): D = 0.34 at the 7th value, P(D >= 0.34) = 0.155668. The corrected
  // limit law is within 2 % of it.
  std::vector<double> middle = {0.95, 0.02, 0.05, 0.09, 0.14, 0.2, 0.31, 0.36, 0.6, 0.8};
  const KolmogorovSmirnov mid = UniformityTest(middle);
  EXPECT_NEAR(mid.statistic, 0.7 - 0.36, 1e-12);
  EXPECT_NEAR(mid.p_value, 0.155668, 0.155668 * 0.02);
}

}  // namespace
}  // namespace vardello
