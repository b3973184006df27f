// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/batch_means.h"

#include <gtest/gtest.h>

#include <cmath>
#include <pcg_random.hpp>
#include <stdexcept>

namespace vardello {
namespace {

RangeCounts Stretch(std::int64_t throws, std::int64_t hits) {
  RangeCounts c;
  c.throws = throws;
  c.hits = hits;
  return c;
}

TEST(BatchMeans, BatchesDoubleAndNeverCrossTheirEnd) {
  BatchMeans batches;
  EXPECT_EQ(batches.ThrowsToBatchEnd(), BatchMeans::kSmallestBatch);
  EXPECT_THROW(batches.Add(Stretch(BatchMeans::kSmallestBatch + 1, 0)), std::logic_error);
  // Stretches of uneven length (a test that ends mid-batch) still make whole batches.
  std::int64_t added = 0;
  for (int step = 0; added < (1 << 16); ++step) {
    const std::int64_t n =
        std::min<std::int64_t>(step % 3 == 0 ? 100 : 1000, batches.ThrowsToBatchEnd());
    batches.Add(Stretch(n, n / 10));
    added += n;
    const std::size_t m = batches.Batches().size();
    EXPECT_LT(m, 2u * BatchMeans::kBatches);
    if (added >= BatchMeans::kBatches * BatchMeans::kSmallestBatch) {
      EXPECT_GE(m, static_cast<std::size_t>(BatchMeans::kBatches));
    }
    // At every doubling from 2^13 on there are exactly kBatches batches.
    if (added >= (1 << 13) && (added & (added - 1)) == 0) {
      EXPECT_EQ(m, static_cast<std::size_t>(BatchMeans::kBatches)) << added;
      EXPECT_EQ(batches.BatchSize() * BatchMeans::kBatches, added);
    }
  }
  for (const RangeCounts& b : batches.Batches()) EXPECT_EQ(b.throws, batches.BatchSize());
  EXPECT_EQ(batches.Total().throws, added);
}

// Independent trials: the batch-means error of a share must be the binomial one. Over 300
// seeded runs of 2^15 Bernoulli(0.05) trials the mean of the squared error ratio (each from
// 32 batches, so with a relative spread of sqrt(2 / 31) = 0.25) is 1 within 4 x 0.25 /
// sqrt(300) = 0.06.
TEST(BatchMeans, IndependentTrialsGiveTheBinomialError) {
  pcg32 random(15, 5);
  double sum_effect = 0;
  const int runs = 300;
  for (int run = 0; run < runs; ++run) {
    BatchMeans batches;
    for (int b = 0; b < 128; ++b) {
      std::int64_t hits = 0;
      for (int t = 0; t < 256; ++t) hits += random(100) < 5;
      batches.Add(Stretch(256, hits));
    }
    const RatioEstimate e = EstimateRatio(
        batches, [](const RangeCounts& c) { return static_cast<double>(c.hits); },
        [](const RangeCounts& c) { return static_cast<double>(c.throws); });
    EXPECT_EQ(e.batches, BatchMeans::kBatches);
    sum_effect += e.DesignEffect();
  }
  EXPECT_NEAR(sum_effect / runs, 1, 0.06);
}

}  // namespace
}  // namespace vardello
