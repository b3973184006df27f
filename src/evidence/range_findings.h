// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "evidence/batch_means.h"
#include "evidence/chi_square.h"
#include "evidence/fair_reference.h"
#include "evidence/small_sample.h"
#include "evidence/verdict.h"

namespace vardello {

// One test of the counts, with everything a report shows of it.
struct Finding {
  std::string key;                 // "map_numbers_others", "hit_rate", ...
  std::string title;               // as a report names it
  std::int64_t throws = 0;         // the random throws behind it
  bool against_fair_dice = false;  // a figure against its fair-dice reference
  bool tested = false;
  std::string not_tested;      // why not, when not tested
  std::string statistic_name;  // "chi-square", "t", "F"
  double statistic = 0;
  double degrees_of_freedom = 0;
  double degrees_of_freedom_2 = 0;  // the F law's second
  // The p-value shown and read by the bands: the upper tail for chi-square and F, two-sided
  // for t and z.
  double p_value = 1;
  double upper_tail = 1;  // P(statistic >= observed) under fair dice
  double lower_tail = 1;  // P(statistic <= observed)
  Verdict verdict = Verdict::Normal;
  // Counts against chances: the smallest expected count, and how the p-value was found.
  double smallest_expected = 0;
  PMethod method = PMethod::Asymptotic;
  std::int64_t draws = 0;
  std::uint64_t seed = 0;
  // Monte Carlo: the interval a test of many p-values draws this one in (SmallSampleP's).
  double spread_top = 1;
  double spread_bottom = 0;
  // Comparisons with the fair-dice reference.
  double value = 0;
  double standard_error = 0;  // batch means
  double reference = 0;
  double reference_error = 0;
  double design_effect = 0;  // batch-means variance over the binomial one
  int batches = 0;
};

// Counts against chances (Pearson's chi-square); exact or Monte Carlo below an expected 5.
// `seed` is that of their Monte Carlo p-values, if any.
Finding FitFinding(std::string key, std::string title, const std::vector<CountGroup>& groups,
                   std::uint64_t seed = kMonteCarloSeed);
// Rows and columns independent (Pearson's chi-square); Monte Carlo below an expected 5.
Finding IndependenceFinding(std::string key, std::string title,
                            const std::vector<std::vector<std::int64_t>>& table,
                            std::uint64_t seed = kMonteCarloSeed);
// A figure against fair dice is tested from this many batches on. Below it the t law of the
// batch means (with the batches less one as its degrees of freedom) rests on too few values
// to mean what it says: at 2 to 4 batches fair runs were flagged far more often than the
// bands allow, and at 16 (4096 throws) still 2 to 3.5 times (share of 37: 35 of 10000 fair
// runs against 10). From 32 batches (8192 throws at the least batch length) the flag rates
// over fair runs keep to the bands (scripts/fair-sweep).
inline constexpr int kLeastBatches = 32;

// What fair dice would give a run of these batches for one ratio: the numerator a batch
// expects (the reference rate times the batch's fair denominator), and the standard error of
// the ratio over the whole run (the reference's error scaled from its throws to the run's).
struct FairExpectation {
  double batch_expected = 0;
  double run_error = 0;
};

// A ratio against its fair-dice value: t = (value - reference) / sqrt(se^2 + se_ref^2), with
// the batches less one as its degrees of freedom. "Too few" is judged by what fair dice would
// give, not by what was seen, so a mechanism that makes none of what it should is tested. When
// the batches do not vary at all (every batch the same count, which fair dice all but never
// give at 32 batches and more), se is fair dice's error for a run of this length instead.
Finding ReferenceFinding(std::string key, std::string title, const RatioEstimate& estimate,
                         const ReferenceValue& reference, const FairExpectation& fair);
// What the tests against fair dice need of a stretch of throws: one batch of a run, one
// replication of many, or the whole of either.
struct RangeSample {
  std::int64_t throws = 0;
  std::int64_t hits = 0;
  std::int64_t range_37 = 0;
  std::int64_t range_38 = 0;
  std::array<std::int64_t, kGapClassCount> gap_classes{};
  std::int64_t Gaps() const;
};
RangeSample SampleOf(const RangeCounts& counts);

// The samples a variance is taken from, of `size` throws each (on average), beside the whole.
// A run's are its batches; many runs' are their replications.
struct RangeSamples {
  RangeSample total;
  std::vector<RangeSample> list;
  double size = 0;
};
RangeSamples SamplesOf(const BatchMeans& batches);

// The gap classes against the fair-dice gap law: Hotelling's T^2 over the samples' covariance
// of the class shares, read as F(k, m - k) for k free classes and m samples.
Finding GapLawFinding(const RangeSamples& samples, const FairReference& reference);

// A batch must expect this many on average of what a ratio counts, as fair dice give it, for
// the t law of its batch means to hold: the counts of a batch are skewed and come in clusters,
// and at an expected 6.75 37s a batch (256 throws) with 32 batches fair runs still called the
// share of 37 "unusual" 28 times in 10000 against 10. From 20 (1024 throws a batch for the
// shares of 37 and 38, from 2^15 throws) they keep to the bands (scripts/fair-sweep).
inline constexpr double kSmallestBatchExpected = 20;
// The same for each class of the gap law, whose Hotelling's T^2 pools ten classes.
inline constexpr double kSmallestBatchExpectedGaps = 5;

// The tests that hold for the range experiment:
// - map numbers of the throws that were not First or Second, against an even 1/36;
// - First or Second, crossed with the map number of the same throw (independence);
// - hit rate, shares of 37 and 38, First among First or Second, and the gap law, against the
//   fair-dice reference, each with its batch-means variance (none without a reference).
std::vector<Finding> RangeFindings(const BatchMeans& batches, const FairReference* reference);
// The two tests of the map numbers alone, over counts summed from anywhere: the map numbers
// of the throws that were not First or Second, and First or Second x map number.
std::vector<Finding> MapNumberFindings(const RangeCounts& total);
Finding HitByMapNumberFinding(const RangeCounts& total, std::uint64_t seed = kMonteCarloSeed);
// The tests against fair dice, with the variance from the given samples.
std::vector<Finding> FairDiceFindings(const RangeSamples& samples, const FairReference* reference);

// The 1-to-38 table as a description: no p-value, since 37 and 38 are not multinomial cells.
struct RangeNumberRow {
  int number = 0;
  std::int64_t count = 0;
  double share = 0;
  double deviation = 0;       // share - 1/38
  double standard_error = 0;  // of the share, batch means
  double design_effect = 0;
};
std::vector<RangeNumberRow> DescribeRangeNumbers(const BatchMeans& batches);

// The gap classes beside their fair-dice shares, both with their error bars.
struct GapClassRow {
  std::string gaps;  // "1", "4-5", "65+"
  std::int64_t count = 0;
  double share = 0;  // of all gaps
  double standard_error = 0;
  double reference = 0;
  double reference_error = 0;
};
std::vector<GapClassRow> DescribeGapClasses(const BatchMeans& batches,
                                            const FairReference* reference);
std::vector<GapClassRow> DescribeGapClasses(const RangeSamples& samples,
                                            const FairReference* reference);

}  // namespace vardello
