// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tests of the range experiment, run on the experiment itself with fair dice.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <pcg_random.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/range_sampler.h"
#include "app/vardello.h"
#include "app/window_results.h"
#include "evidence/random_evidence.h"
#include "evidence/uniformity.h"
#include "support/fake_platform.h"

namespace vardello {
namespace {

// One fresh program, one seeded random test of `throws` throws at full speed, and the batch
// means of its random throws.
BatchMeans RunFrom(RandomSource random, std::int32_t throws,
                   const std::array<double, 6>* weights = nullptr,
                   const char* queue_size = nullptr) {
  FakePlatform platform;
  Vardello app(platform, random);
  if (weights != nullptr) app.Roller().SetFaceWeights(*weights);
  app.Form_Load();
  for (int k = 0; k < 10; ++k) app.Click("Speed", 1);
  if (queue_size != nullptr) app.Form().Hits(19).SetTextFromUser(queue_size);
  BatchMeans batches;
  RangeSampler sampler(
      app,
      [&batches](const RangeCounts& stretch) {
        batches.Add(stretch);
        return batches.ThrowsToBatchEnd();
      },
      batches.ThrowsToBatchEnd());
  app.Settings().RepeatCount = throws;
  sampler.BeginRandomTest();
  RunTestFrom(app, "Start");
  sampler.EndRandomTest();
  return batches;
}

BatchMeans RunRandom(std::uint64_t seed, std::int32_t throws,
                     const std::array<double, 6>* weights = nullptr,
                     const char* queue_size = nullptr) {
  return RunFrom(RandomSource::FromSeed(seed), throws, weights, queue_size);
}

// The throws of `pattern` (three dice each) over and over, `throws` in all.
BatchMeans RunReplay(const std::vector<std::array<int, 3>>& pattern, std::int32_t throws) {
  std::vector<DiceRoll> rolls;
  // The range test fills its queue first with 5000 throws of its own.
  for (std::int32_t i = 0; i < throws + 5000; ++i) {
    const std::array<int, 3>& dice = pattern[static_cast<std::size_t>(i) % pattern.size()];
    DiceRoll roll;
    for (int k = 0; k < 3; ++k)
      roll(k + 1) = static_cast<std::int16_t>(dice[static_cast<std::size_t>(k)]);
    rolls.push_back(roll);
  }
  return RunFrom(RandomSource::FromThrows(std::move(rolls)), throws);
}

const Finding& FindingOf(const std::vector<Finding>& findings, const std::string& key) {
  for (const Finding& f : findings) {
    if (f.key == key) return f;
  }
  throw std::out_of_range("no finding " + key);
}

// 200 replications of 2^16 throws, shared by the tests below (13 million throws in all).
struct Replications {
  static constexpr int kCount = 200;
  static constexpr std::int32_t kThrows = 1 << 16;
  std::vector<BatchMeans> runs;
  Replications() {
    for (int r = 0; r < kCount; ++r) runs.push_back(RunRandom(1000 + r, kThrows));
  }
};

const Replications& Fair() {
  static const Replications replications;
  return replications;
}

// Under fair dice the p-value of every test is uniform on [0, 1], when the test holds. Each
// test's 200 p-values must pass the Kolmogorov-Smirnov test at 1e-3: a correct test fails it
// once in a thousand seeds, while one whose variance is off by the design effect of the hits
// (2.3, the multinomial formula for the hit rate) piles its p-values near 0 and fails at
// 200 values with a p far below that.
// The batch-means variance must agree with the variance between replications. The variance of
// 200 replications' hit rates has a relative standard error of sqrt(2 / 199) = 0.10; the mean
// of the 200 batch-means variances (31 degrees of freedom each) one of sqrt(2 / 31) /
// sqrt(200) = 0.018. Their ratio is 1 within 4 x 0.10 = 0.4. A variance from the binomial
// formula sits at 1 / 2.3 = 0.43 of the truth, outside that bound.
TEST(RangeEvidence, FairDiceGiveUniformPValuesAndTheirOwnSpread) {
  // One test for both, so that the replications are run once.
  const FairReference* reference = ShippedFairReference(335);
  ASSERT_NE(reference, nullptr);
  std::map<std::string, std::vector<double>> p_values;
  for (const BatchMeans& run : Fair().runs) {
    for (const Finding& f : RandomFindings(run, reference, CategoryFitCounts(run.Total()))) {
      ASSERT_TRUE(f.tested) << f.key << ": " << f.not_tested;
      // The repeats take the binomial's own p-value at every length.
      EXPECT_EQ(f.method, f.key == "repeats" ? PMethod::Exact : PMethod::Asymptotic) << f.key;
      p_values[f.key].push_back(f.p_value);
    }
  }
  EXPECT_EQ(p_values.size(), 12u);
  for (const auto& [key, values] : p_values) {
    EXPECT_EQ(values.size(), static_cast<std::size_t>(Replications::kCount));
    EXPECT_GT(KolmogorovSmirnovUniform(values).p_value, 1e-3) << key;
  }

  const CountOf throws = [](const RangeCounts& c) { return static_cast<double>(c.throws); };
  const struct {
    const char* name;
    CountOf count;
  } figures[] = {
      {"hit rate", [](const RangeCounts& c) { return static_cast<double>(c.hits); }},
      {"share of 38",
       [](const RangeCounts& c) { return static_cast<double>(c.range_numbers[37]); }},
  };
  for (const auto& figure : figures) {
    std::vector<double> values;
    double batch_variance = 0;
    double binomial_variance = 0;
    for (const BatchMeans& run : Fair().runs) {
      const RatioEstimate e = EstimateRatio(run, figure.count, throws);
      values.push_back(e.value);
      batch_variance += e.standard_error * e.standard_error / Replications::kCount;
      binomial_variance += e.binomial_error * e.binomial_error / Replications::kCount;
    }
    double mean = 0;
    for (double v : values) mean += v / static_cast<double>(values.size());
    double between = 0;
    for (double v : values)
      between += (v - mean) * (v - mean) / (static_cast<double>(values.size()) - 1);
    EXPECT_NEAR(batch_variance / between, 1, 0.4) << figure.name;
    EXPECT_LT(binomial_variance / between, 0.6) << figure.name;  // the dependence is real
  }
}

// Loaded dice, face 6 weighing 1.1 (a 6 comes 8 % more often), over 2^18 throws. The tests of
// the dice flag it, every time: the noncentrality of the 216-cell fit is then 2^18 x 0.0040 =
// 1058, against about 100 that "suspicious" needs at 215 degrees of freedom; the categories,
// which flag a weight of 1.02 by 2^22 throws, see 25 times the noncentrality at 1.1 and so
// flag it by 2^18. The tests of the range mechanism do not: whatever the dice, the pool sums
// of some 300 dice are as even modulo 37 as fair ones (their spread, about 30, leaves an
// unevenness of exp(-2 pi^2 30^2 / 37^2) = 2e-6), so they stay normal but for the 1 in 1000
// chance.
TEST(RangeEvidence, LoadedDiceAreFlaggedByTheTestsOfTheDice) {
  const std::array<double, 6> loaded = {1, 1, 1, 1, 1, 1.1};
  const FairReference* reference = ShippedFairReference(335);
  int quiet = 0;
  int mechanism = 0;
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    const BatchMeans run = RunRandom(seed, 1 << 18, &loaded);
    for (const Finding& f : RandomFindings(run, reference, CategoryFitCounts(run.Total()))) {
      ASSERT_TRUE(f.tested) << f.key;
      const bool of_the_dice = f.key == "categories" || f.key == "sub_categories" ||
                               f.key == "cells_216" || f.key == "map_numbers" ||
                               f.key == "map_numbers_others";
      if (of_the_dice) {
        EXPECT_GE(f.verdict, Verdict::Suspicious) << f.key << " p " << f.p_value;
      } else {
        ++mechanism;
        quiet += f.verdict == Verdict::Normal;
      }
    }
  }
  // 30 verdicts of the mechanism's tests: at 2 in 1000 each, two or more flags would be a
  // chance of 0.2 %.
  EXPECT_GE(quiet, mechanism - 1);
}

// The tests against fair dice ask whether the mechanism works as it does with the default
// queue of 335 throws. A queue of 100 throws is another mechanism: its hit rate is near 0.0588
// against 0.0526, 37 and 38 come out near 0.0293 and 0.0296, and 18.2 % of its gaps are one
// throw against 17.8 %. At 2^19 throws the batch means put the hit rate's error near 4.7e-4
// (design effect 2.3), so t is near 13 and the shares' near 9: far beyond "suspicious" (t(31)
// above 5.83 has a chance below 1e-6); the gap law's F, 8 to 15 at 2^18, doubles with the
// throws, beyond the 11.9 that "suspicious" needs at 9 and 23 degrees of freedom.
TEST(RangeEvidence, AnotherQueueIsFlaggedAgainstTheDefaultQueuesReference) {
  const FairReference* reference = ShippedFairReference(335);
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    const BatchMeans run = RunRandom(seed, 1 << 19, nullptr, "100");
    for (const Finding& f : RangeFindings(run, reference)) {
      if (f.key == "hit_rate" || f.key == "share_37" || f.key == "share_38" || f.key == "gap_law") {
        EXPECT_GE(f.verdict, Verdict::Suspicious) << f.key << " statistic " << f.statistic;
      }
    }
    // The runner has no reference for that queue: it shows the figures and tests none.
    for (const Finding& f : RangeFindings(run, ShippedFairReference(100))) {
      if (f.against_fair_dice) {
        EXPECT_FALSE(f.tested) << f.key;
      }
    }
  }
}

// Runs of 2 to 4 batches gave fair dice "failed", "suspicious" and "unusual" from a batch
// error of 0 (every batch the same count of 37s) or from a t law of 1 to 3 degrees of
// freedom; at 16 batches they were still flagged 2 to 3.5 times too often. Below 32 batches no
// figure is tested against fair dice, whatever its t would be; from 32 on it is, and the
// counts' own tests run at every length.
TEST(RangeEvidence, FiguresAgainstFairDiceWaitForThirtyTwoBatches) {
  const FairReference* reference = ShippedFairReference(335);
  const struct {
    std::uint64_t seed;
    std::int32_t throws;
  } short_runs[] = {{6000610, 1024}, {15000079, 768}, {15000003, 512}, {1, 4096}};
  for (const auto& run : short_runs) {
    const BatchMeans batches = RunRandom(run.seed, run.throws);
    for (const Finding& f :
         RandomFindings(batches, reference, CategoryFitCounts(batches.Total()))) {
      if (f.against_fair_dice) {
        EXPECT_FALSE(f.tested) << f.key << " at " << run.throws;
        EXPECT_EQ(f.not_tested, "fewer than 32 batches") << f.key;
      } else {
        EXPECT_TRUE(f.tested) << f.key << " at " << run.throws;
      }
    }
  }
  // 32 batches of 256 throws expect 7 37s each, too few for the t law; of 1024, 27.
  const BatchMeans short_batches = RunRandom(6000610, 8192);
  EXPECT_EQ(FindingOf(RangeFindings(short_batches, reference), "share_37").not_tested,
            "fair dice give a batch fewer than 20 (7): too few for its error");
  const BatchMeans enough = RunRandom(6000610, 1 << 15);
  const std::vector<Finding> findings = RangeFindings(enough, reference);
  const Finding& share = FindingOf(findings, "share_37");
  EXPECT_TRUE(share.tested);
  EXPECT_EQ(share.statistic_name, "t");
  EXPECT_EQ(share.degrees_of_freedom, 31);
}

// A mechanism that makes none of what fair dice make is tested, and fails: whether a batch has
// enough to count is asked of fair dice, not of the run. "1 2 3" and "4 5 6" in turn never
// hit, and every batch holds the same nothing, so the error is fair dice's for the run (z).
TEST(RangeEvidence, AMechanismThatMakesNoneFails) {
  const FairReference* reference = ShippedFairReference(335);
  const BatchMeans run = RunReplay({{1, 2, 3}, {4, 5, 6}}, 1 << 15);
  ASSERT_EQ(run.Total().throws, 1 << 15);
  ASSERT_EQ(run.Total().hits, 0);
  const std::vector<Finding> findings = RangeFindings(run, reference);
  for (const char* key : {"hit_rate", "share_37", "share_38"}) {
    const Finding& f = FindingOf(findings, key);
    ASSERT_TRUE(f.tested) << key << ": " << f.not_tested;
    EXPECT_EQ(f.statistic_name, "z") << key;
    EXPECT_EQ(f.verdict, Verdict::Failed) << key << " z " << f.statistic;
  }
  // 0 of 0 First or Second has no share to compare.
  EXPECT_EQ(FindingOf(findings, "first_share").not_tested, "no First or Second throws");
}

// Throws of "6 6 6" alone overwhelm the counts' tests at any length; at 500 and 1000 throws
// the categories and cells are judged by Monte Carlo, whose draws never reach such a
// statistic, and must still fail rather than stop at the least p-value the draws can show.
TEST(RangeEvidence, OverwhelmedCountsFailAtAnyLength) {
  for (const std::int32_t throws : {500, 1000}) {
    const BatchMeans run = RunReplay({{6, 6, 6}}, throws);
    const std::vector<Finding> findings =
        RandomFindings(run, ShippedFairReference(335), CategoryFitCounts(run.Total()));
    for (const char* key : {"categories", "cells_216", "map_numbers"}) {
      EXPECT_EQ(FindingOf(findings, key).verdict, Verdict::Failed) << key << " at " << throws;
    }
  }
}

// The chi-square law makes small p-values too small well above an expected count of 5: the
// sub-categories at 300 throws (a smallest expected near 8) reach its 1e-3 point 1.7 times
// as often as they should. Such a p-value is found again by Monte Carlo; the law stands far
// from the bands, and where every expected count is 40 or more (12 for even chances).
TEST(RangeEvidence, TheChiSquareLawStandsOnlyWhereItHolds) {
  const std::vector<double> pairs = {42, 42, 6};
  const std::vector<double> singles = {84, 6, 6};
  const struct {
    std::vector<std::int64_t> pairs;
    std::vector<std::int64_t> singles;
    PMethod method;
  } cases[] = {
      {{50, 57, 18}, {116, 4, 4}, PMethod::MonteCarlo},        // near 300 throws, p near 1e-3
      {{58, 58, 9}, {108, 8, 8}, PMethod::Asymptotic},         // the same size, far from a band
      {{560, 580, 110}, {1150, 60, 60}, PMethod::Asymptotic},  // a smallest expected of 79
  };
  for (const auto& c : cases) {
    const Finding f =
        FitFinding("sub_categories", "sub-categories", {{c.pairs, pairs}, {c.singles, singles}});
    EXPECT_EQ(f.method, c.method) << c.pairs[2] << " p " << f.p_value;
  }
}

// Dice whose throw repeats the one before a tenth of the time: every count is as fair as
// ever, but a repeat makes the pools of the next throw share more, and the gaps between hits
// change their law. At 2^20 throws the gap law's F is near 10 to 13 (p 1e-6 to 1e-10); its
// noncentrality grows with the throws, so by 2^22 it must say "suspicious" or worse. The
// repeats themselves count some 420000 against 19400 expected: "failed".
TEST(RangeEvidence, RepeatedThrowsAreCaughtByTheRepeatsAndTheGapLaw) {
  constexpr std::int32_t kThrows = 1 << 22;
  pcg32 random(2027);
  std::vector<DiceRoll> rolls;
  DiceRoll roll;
  for (std::int32_t i = 0; i < kThrows + 5000; ++i) {
    if (i == 0 || random(10) != 0) {
      for (int k = 1; k <= 3; ++k) roll(k) = static_cast<std::int16_t>(1 + random(6));
    }
    rolls.push_back(roll);
  }
  const BatchMeans run = RunFrom(RandomSource::FromThrows(std::move(rolls)), kThrows);
  const std::vector<Finding> findings = RangeFindings(run, ShippedFairReference(335));
  const Finding& gaps = FindingOf(findings, "gap_law");
  ASSERT_TRUE(gaps.tested) << gaps.not_tested;
  EXPECT_GE(gaps.verdict, Verdict::Suspicious) << "F " << gaps.statistic << " p " << gaps.p_value;
  const Finding repeats = FindingOf(RandomFindings(run, nullptr, {}), "repeats");
  EXPECT_EQ(repeats.verdict, Verdict::Failed) << repeats.statistic;
  EXPECT_NEAR(static_cast<double>(run.Total().repeats) / kThrows, 0.1 + 0.9 / 216, 0.002);
}

// A random test that ends before its first throw (a replay with nothing left) leaves the
// throw number of the test before it standing; the sampler counts the throws it sees in the
// counters, so such a test adds nothing and breaks no batch.
TEST(RangeSampler, ATestWithNoThrowAddsNothing) {
  FakePlatform platform;
  RandomSource random = RandomSource::FromSeed(3);
  Vardello app(platform, random);
  app.Form_Load();
  for (int k = 0; k < 10; ++k) app.Click("Speed", 1);
  BatchMeans batches;
  RangeSampler sampler(
      app,
      [&batches](const RangeCounts& stretch) {
        batches.Add(stretch);
        return batches.ThrowsToBatchEnd();
      },
      batches.ThrowsToBatchEnd());
  app.Settings().RepeatCount = 1000;
  sampler.BeginRandomTest();
  RunTestFrom(app, "Start");
  sampler.EndRandomTest();
  ASSERT_EQ(app.Settings().RollNumber, 1000);
  sampler.BeginRandomTest();
  sampler.EndRandomTest();  // no throw in between
  EXPECT_EQ(batches.Total().throws, 1000);
  EXPECT_EQ(batches.Batches().size(), 3u);  // 3 x 256, and 232 in the batch under way
}

}  // namespace
}  // namespace vardello
