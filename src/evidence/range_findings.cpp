// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/range_findings.h"

#include <algorithm>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace vardello {

namespace {

// Rounds to the nearest whole number, halves away from zero, so an expected 13.5 reads as "14".
// The rounded text goes into messages; the comparison itself uses the unrounded value.
std::string Whole(double x) { return std::to_string(std::llround(x)); }

// Fills in the tested part of a chi-square finding for FitFinding and IndependenceFinding, which
// set key, title and throws first. A null `small` means that the p-value comes from the chi-square
// law; otherwise the pointer is read during this call and not kept.
void SetChiSquare(Finding& finding, double statistic, int df, double smallest_expected,
                  const SmallSampleP* small) {
  finding.tested = true;
  finding.statistic_name = "chi-square";
  finding.statistic = statistic;
  finding.degrees_of_freedom = df;
  finding.smallest_expected = smallest_expected;
  // The statistic and its degrees of freedom stay Pearson's own. What changes here is the source
  // of the tails, along with the method, draws and seed a report needs to say how they were found.
  if (small != nullptr) {
    finding.method = small->method;
    finding.draws = small->draws;
    finding.seed = small->seed;
    finding.upper_tail = small->upper_tail;
    finding.lower_tail = small->lower_tail;
    finding.spread_top = small->spread_top;
    finding.spread_bottom = small->spread_bottom;
    finding.p_value = small->upper_tail;
  } else {
    finding.upper_tail = ChiSquareUpperTail(statistic, df);
    // The chi-square law is continuous, so the two tails add up to 1. The small-sample branch
    // copies both tails instead, since among discrete counts the observed value belongs to both.
    finding.lower_tail = 1 - finding.upper_tail;
    finding.p_value = finding.upper_tail;
  }
  finding.verdict = VerdictOf(finding.p_value);
}

}  // namespace

Finding FitFinding(std::string key, std::string title, const std::vector<CountGroup>& groups,
                   std::uint64_t seed) {
  Finding finding;
  finding.key = std::move(key);
  finding.title = std::move(title);
  const ChiSquareFit fit = ChiSquareGoodnessOfFit(groups);
  finding.throws = fit.total;
  // An untested finding keeps the defaults of p = 1 and a normal verdict, so a caller must look at
  // `tested` before reading either.
  if (!fit.tested) {
    finding.not_tested = "nothing counted";
    return finding;
  }
  std::optional<SmallSampleP> small;
  // Even chances within every group: no rare cell to throw the law off.
  const bool even = std::all_of(groups.begin(), groups.end(), [](const CountGroup& group) {
    // Weights are compared within their own group, so {1, 1} beside {3, 3} is even while {1, 2} is
    // not. Zero weights are passed over: {1, 1, 0} is even. An empty group never reaches front().
    return std::all_of(group.weights.begin(), group.weights.end(),
                       [&group](double w) { return w <= 0 || w == group.weights.front(); });
  });
  // The asymptotic p-value is worked out first because it helps decide whether the small-sample
  // one is needed. `small` lives outside this block so that the pointer handed to SetChiSquare
  // still points at it.
  if (ChiSquareLawNoGuide(fit.smallest_expected, fit.p_value, even)) {
    small = PearsonSmallSample(groups, seed);
  }
  SetChiSquare(finding, fit.statistic, fit.degrees_of_freedom, fit.smallest_expected,
               small ? &*small : nullptr);
  return finding;
}

Finding IndependenceFinding(std::string key, std::string title,
                            const std::vector<std::vector<std::int64_t>>& table,
                            std::uint64_t seed) {
  Finding finding;
  finding.key = std::move(key);
  finding.title = std::move(title);
  const ContingencyFit fit = ChiSquareIndependence(table);
  finding.throws = fit.total;
  if (!fit.tested) {
    finding.not_tested = "nothing to cross";
    return finding;
  }
  std::optional<SmallSampleP> small;
  // FitFinding works out the evenness flag from its weights; a crossed table brings no weights, so
  // the flag is fixed at true here.
  if (ChiSquareLawNoGuide(fit.smallest_expected, fit.p_value, true)) {
    small = IndependenceSmallSample(table, seed);
  }
  SetChiSquare(finding, fit.statistic, fit.degrees_of_freedom, fit.smallest_expected,
               small ? &*small : nullptr);
  return finding;
}

// The estimate and reference are copied before the early returns, so that an untested finding
// still shows both. The throws are not known here; FairDiceFindings sets them on the returned
// finding.
Finding ReferenceFinding(std::string key, std::string title, const RatioEstimate& estimate,
                         const ReferenceValue& reference, const FairExpectation& fair) {
  Finding finding;
  finding.key = std::move(key);
  finding.title = std::move(title);
  finding.against_fair_dice = true;
  finding.value = estimate.value;
  finding.standard_error = estimate.standard_error;
  finding.reference = reference.value;
  finding.reference_error = reference.standard_error;
  finding.design_effect = estimate.DesignEffect();
  finding.batches = estimate.batches;
  if (estimate.batches < kLeastBatches) {
    finding.not_tested = "fewer than " + std::to_string(kLeastBatches) + " batches";
    return finding;
  }
  // By the 6.75 expected 37s in 256 throws, a batch of 512 expects 13.5 and is turned away, and
  // one of 1024 expects 27 and goes on. The count seen plays no part in this.
  if (fair.batch_expected < kSmallestBatchExpected) {
    finding.not_tested = "fair dice give a batch fewer than " + Whole(kSmallestBatchExpected) +
                         " (" + Whole(fair.batch_expected) + "): too few for its error";
    return finding;
  }
  // An error the batches did not measure is no estimate: the statistic is then read against
  // the normal law (z) rather than Student's.
  const bool measured = estimate.standard_error > 0;
  const double run_error = measured ? estimate.standard_error : fair.run_error;
  const double error =
      std::sqrt(run_error * run_error + reference.standard_error * reference.standard_error);
  // Written as a negation so that a NaN error stops here too, not only a zero one. Past this point
  // the division below has a positive divisor.
  if (!(error > 0)) {
    finding.not_tested = "no spread between the batches";
    return finding;
  }
  finding.tested = true;
  // The run's and the reference's errors are independent and add in squares. With errors 0.003 and
  // 0.004 the joint error is 0.005, so a value of 0.06 against 0.05 gives a statistic of 2.
  finding.statistic = (estimate.value - reference.value) / error;
  if (measured) {
    finding.statistic_name = "t";
    finding.degrees_of_freedom = estimate.batches - 1;
    const boost::math::students_t law(finding.degrees_of_freedom);
    // The complement is computed directly because 1 - cdf would lose a very small upper tail to
    // rounding.
    finding.upper_tail = boost::math::cdf(boost::math::complement(law, finding.statistic));
    finding.lower_tail = boost::math::cdf(law, finding.statistic);
  } else {
    finding.statistic_name = "z";
    const boost::math::normal law;
    finding.upper_tail = boost::math::cdf(boost::math::complement(law, finding.statistic));
    finding.lower_tail = boost::math::cdf(law, finding.statistic);
  }
  // Two-sided: the smaller tail is doubled, so tails of 0.01 and 0.99 give 0.02. At a statistic
  // near 0 both tails are about a half, and the cap keeps rounding from pushing p above 1.
  finding.p_value = std::min(1.0, 2 * std::min(finding.upper_tail, finding.lower_tail));
  finding.verdict = VerdictOf(finding.p_value);
  return finding;
}

namespace {

// Solves A x = b for a symmetric positive definite A (n x n, row by row) by Cholesky; false
// when A is not positive definite.
bool SolvePositiveDefinite(std::vector<double> a, std::vector<double>& b, std::size_t n) {
  // Writes the factor L into the lower triangle of `a`, column by column; column j needs the
  // columns before it finished. `a` is the function's own copy, and the upper triangle is never
  // read. `b` is untouched until the factor is complete, so a false return leaves it as it came.
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j * n + j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j * n + k] * a[j * n + k];
    // Stops before the square root and the division by the pivot, for NaN as well as for zero or
    // less. The matrix {1, 1, 1, 1} fails at its second pivot, 1 - 1 = 0.
    if (!(d > 0)) return false;
    a[j * n + j] = std::sqrt(d);
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = a[i * n + j];
      for (std::size_t k = 0; k < j; ++k) s -= a[i * n + k] * a[j * n + k];
      a[i * n + j] = s / a[j * n + j];
    }
  }
  // Forward step, L y = b: the entries of `b` before i already hold y, so no second vector is
  // needed.
  for (std::size_t i = 0; i < n; ++i) {
    double s = b[i];
    for (std::size_t k = 0; k < i; ++k) s -= a[i * n + k] * b[k];
    b[i] = s / a[i * n + i];
  }
  // Backward step, L^T x = y. The transpose is read from the lower triangle by swapping the
  // indices, and the decrement inside the condition lets an unsigned i reach 0 without wrapping.
  for (std::size_t i = n; i-- > 0;) {
    double s = b[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= a[k * n + i] * b[k];
    b[i] = s / a[i * n + i];
  }
  return true;
}

}  // namespace

// The sum over all classes, the last included. It is the denominator of the class shares, both for
// the whole run and for a single batch.
std::int64_t RangeSample::Gaps() const {
  std::int64_t total = 0;
  for (std::int64_t g : gap_classes) total += g;
  return total;
}

RangeSample SampleOf(const RangeCounts& counts) {
  RangeSample sample;
  sample.throws = counts.throws;
  sample.hits = counts.hits;
  // Range numbers count from 1 and the array from 0, so 37 sits at index 36.
  sample.range_37 = counts.range_numbers[36];
  sample.range_38 = counts.range_numbers[37];
  for (int c = 0; c < kGapClassCount; ++c) {
    sample.gap_classes[static_cast<std::size_t>(c)] = GapClassCount(counts, c);
  }
  return sample;
}

// The total is taken from the batches' own Total() rather than summed from the list. GapLawFinding
// and the ratio estimates need both: the total for the shares, the list for their variance.
RangeSamples SamplesOf(const BatchMeans& batches) {
  RangeSamples samples;
  samples.total = SampleOf(batches.Total());
  samples.list.reserve(batches.Batches().size());
  for (const RangeCounts& batch : batches.Batches()) samples.list.push_back(SampleOf(batch));
  samples.size = static_cast<double>(batches.BatchSize());
  return samples;
}

Finding GapLawFinding(const RangeSamples& samples, const FairReference& reference) {
  Finding finding;
  finding.key = "gap_law";
  finding.title = "gap law";
  finding.against_fair_dice = true;
  const RangeSample& total = samples.total;
  finding.throws = total.throws;
  const std::vector<RangeSample>& list = samples.list;
  const auto m = static_cast<int>(list.size());
  finding.batches = m;
  // The last class is the rest of the others: k free classes.
  constexpr int k = kGapClassCount - 1;
  const double gaps = static_cast<double>(total.Gaps());
  // The covariance of m samples has rank at most m - 1, and m - k is the F law's second degrees of
  // freedom. This assertion and the run-time check below together keep m - k at 2 or more.
  static_assert(kLeastBatches >= k + 2, "Hotelling's T^2 needs more batches than classes");
  if (m < kLeastBatches) {
    finding.not_tested = "fewer than " + std::to_string(kLeastBatches) + " batches";
    return finding;
  }
  // What fair dice give a batch of the rarest class, so that a mechanism making no gaps is
  // tested; a run with no gaps at all has no shares to compare and fails outright.
  double fair_smallest = samples.size * reference.hit_rate.value;
  // Expected gaps are reckoned as one per hit. With 1000 throws a batch and a hit rate of 0.05
  // that is 50 gaps, and a class with a share of 0.08 expects 4, below the limit of 5.
  for (const ReferenceValue& ref : reference.gap_classes) {
    fair_smallest = std::min(fair_smallest, ref.value * samples.size * reference.hit_rate.value);
  }
  if (fair_smallest < kSmallestBatchExpectedGaps) {
    finding.not_tested = "fair dice give a batch too few gaps in the rarest class";
    return finding;
  }
  // Reached only when fair dice would have given enough gaps, so having none is itself the
  // evidence. The result is set by hand because the shares below would divide by zero.
  if (gaps <= 0) {
    finding.tested = true;
    finding.statistic_name = "F";
    finding.degrees_of_freedom = k;
    finding.degrees_of_freedom_2 = m - k;
    finding.statistic = std::numeric_limits<double>::infinity();
    finding.upper_tail = 0;
    finding.lower_tail = 1;
    finding.p_value = 0;
    finding.verdict = Verdict::Failed;
    return finding;
  }
  std::vector<double> share(k);
  for (int c = 0; c < k; ++c) {
    share[static_cast<std::size_t>(c)] =
        static_cast<double>(total.gap_classes[static_cast<std::size_t>(c)]) / gaps;
  }
  // Residuals z_bc = G_bc - share_c G_b of every batch, and their covariance.
  std::vector<std::vector<double>> z(static_cast<std::size_t>(m), std::vector<double>(k));
  double mean_gaps = 0;
  for (int b = 0; b < m; ++b) {
    const RangeSample& batch = list[static_cast<std::size_t>(b)];
    const double g = static_cast<double>(batch.Gaps());
    mean_gaps += g;
    // Taking off the pooled share's part keeps a batch that merely has more gaps from counting as
    // a deviation. A batch of 40 gaps with 12 in a class of pooled share 0.25 has the residual 12
    // - 10 = 2.
    for (int c = 0; c < k; ++c) {
      z[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] =
          static_cast<double>(batch.gap_classes[static_cast<std::size_t>(c)]) -
          share[static_cast<std::size_t>(c)] * g;
    }
  }
  mean_gaps /= m;
  double smallest_expected = mean_gaps;
  // For the report alone: this uses the gaps seen per batch, while the check that decided whether
  // to test used what fair dice give.
  for (const ReferenceValue& ref : reference.gap_classes) {
    smallest_expected = std::min(smallest_expected, ref.value * mean_gaps);
  }
  // When the samples add up to the total these means are zero but for rounding. Subtracting them
  // keeps the covariance centred when they do not.
  std::vector<double> mean_z(k, 0);
  for (const auto& row : z) {
    for (int c = 0; c < k; ++c)
      mean_z[static_cast<std::size_t>(c)] += row[static_cast<std::size_t>(c)] / m;
  }
  std::vector<double> covariance(static_cast<std::size_t>(k * k), 0);
  // Turns the sum of residual products into the covariance of the whole run's shares, not of one
  // batch's, which is why T^2 below has no further factor m. For 32 batches with 50 gaps on
  // average it is 1 / (31 * 50 * 1600).
  const double scale = 1.0 / ((m - 1) * mean_gaps * gaps);
  for (const auto& row : z) {
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) {
        covariance[static_cast<std::size_t>(i * k + j)] +=
            (row[static_cast<std::size_t>(i)] - mean_z[static_cast<std::size_t>(i)]) *
            (row[static_cast<std::size_t>(j)] - mean_z[static_cast<std::size_t>(j)]) * scale;
      }
    }
  }
  std::vector<double> difference(k);
  for (int c = 0; c < k; ++c) {
    const ReferenceValue& ref = reference.gap_classes[static_cast<std::size_t>(c)];
    // The reference shares are estimates too, so their variance widens the test. It is added on
    // the diagonal only, which treats the reference's errors as uncorrelated between classes, and
    // must go in before the solve.
    covariance[static_cast<std::size_t>(c * k + c)] += ref.standard_error * ref.standard_error;
    difference[static_cast<std::size_t>(c)] = share[static_cast<std::size_t>(c)] - ref.value;
  }
  // The solver overwrites its right-hand side, and T^2 needs the differences as well as the
  // solution, hence the copy.
  std::vector<double> solved = difference;
  // Fails, for instance, when no batch has a gap in some class and the reference gives that class
  // no error: its row of the covariance is then all zero.
  if (!SolvePositiveDefinite(covariance, solved, k)) {
    finding.not_tested = "the batches' gap classes do not vary independently";
    return finding;
  }
  double t2 = 0;
  for (int c = 0; c < k; ++c)
    t2 += difference[static_cast<std::size_t>(c)] * solved[static_cast<std::size_t>(c)];
  finding.tested = true;
  finding.statistic_name = "F";
  // Rescales T^2 to the F law. With m = 32 and k = 10, a T^2 of 31 becomes 31 * 22 / (10 * 31) =
  // 2.2 on 10 and 22 degrees of freedom.
  finding.statistic = t2 * (m - k) / (static_cast<double>(k) * (m - 1));
  finding.degrees_of_freedom = k;
  finding.degrees_of_freedom_2 = m - k;
  finding.smallest_expected = smallest_expected;
  const boost::math::fisher_f law(finding.degrees_of_freedom, finding.degrees_of_freedom_2);
  finding.upper_tail = boost::math::cdf(boost::math::complement(law, finding.statistic));
  finding.lower_tail = boost::math::cdf(law, finding.statistic);
  // One tail is enough: T^2 is a quadratic form, so shares too high and shares too low both make
  // it larger.
  finding.p_value = finding.upper_tail;
  finding.verdict = VerdictOf(finding.p_value);
  return finding;
}

// Equal weights of 1 give each of the 36 numbers the same chance, which also lets FitFinding see
// the group as even. Both findings use the default Monte Carlo seed, so the same counts give the
// same p-values.
std::vector<Finding> MapNumberFindings(const RangeCounts& total) {
  std::vector<Finding> findings;
  CountGroup others;
  for (int number = 1; number <= 36; ++number) {
    others.observed.push_back(total.MapNumberOfOthers(number));
    others.weights.push_back(1);
  }
  findings.push_back(
      FitFinding("map_numbers_others", "map numbers, not First or Second", {others}));
  findings.push_back(HitByMapNumberFinding(total));
  return findings;
}

Finding HitByMapNumberFinding(const RangeCounts& total, std::uint64_t seed) {
  // Row 0 holds the First or Second throws and row 1 the others. Both rows are filled in the same
  // pass, so that a column means the same map number in each.
  std::vector<std::vector<std::int64_t>> crossed(2);
  for (int number = 1; number <= 36; ++number) {
    crossed[0].push_back(total.MapNumberOfFirstOrSecond(number));
    crossed[1].push_back(total.MapNumberOfOthers(number));
  }
  return IndependenceFinding("hit_by_map_number", "First or Second x map number", crossed, seed);
}

// Returns five findings in a fixed order, the four ratios and then the gap law, with or without a
// reference; what cannot be tested says why in `not_tested`.
std::vector<Finding> FairDiceFindings(const RangeSamples& samples, const FairReference* reference) {
  std::vector<Finding> findings;
  const RangeSample& total = samples.total;
  using SampleCount = double (*)(const RangeSample&);
  const SampleCount throws = [](const RangeSample& c) { return static_cast<double>(c.throws); };
  const SampleCount hits = [](const RangeSample& c) { return static_cast<double>(c.hits); };
  const SampleCount range_37 = [](const RangeSample& c) { return static_cast<double>(c.range_37); };
  const SampleCount range_38 = [](const RangeSample& c) { return static_cast<double>(c.range_38); };
  const SampleCount first_or_second = [](const RangeSample& c) {
    return static_cast<double>(c.range_37 + c.range_38);
  };
  // One row per ratio, so that all four take the same path. The lambdas capture nothing and so
  // convert to plain function pointers, and the member pointer picks the matching reference value.
  const struct {
    const char* key;
    const char* title;
    SampleCount numerator;
    SampleCount denominator;
    ReferenceValue FairReference::*value;
    bool per_first_or_second;  // the denominator: the First or Second throws, else all throws
  } ratios[] = {
      {"hit_rate", "hit rate", hits, throws, &FairReference::hit_rate, false},
      {"share_37", "share of 37", range_37, throws, &FairReference::share_37, false},
      {"share_38", "share of 38", range_38, throws, &FairReference::share_38, false},
      {"first_share", "First among First or Second", range_37, first_or_second,
       &FairReference::first_share, true},
  };
  for (const auto& ratio : ratios) {
    std::vector<RatioSample> list;
    list.reserve(samples.list.size());
    for (const RangeSample& sample : samples.list) {
      list.push_back({ratio.numerator(sample), ratio.denominator(sample)});
    }
    // The ratio comes from the total, and the list supplies its spread. It is worked out before
    // the reference is looked at, because a run without a reference still reports its value and
    // error.
    const RatioEstimate estimate =
        EstimateRatio(ratio.numerator(total), ratio.denominator(total), list);
    if (reference == nullptr) {
      Finding finding;
      finding.key = ratio.key;
      finding.title = ratio.title;
      finding.against_fair_dice = true;
      finding.throws = total.throws;
      finding.value = estimate.value;
      finding.standard_error = estimate.standard_error;
      finding.design_effect = estimate.DesignEffect();
      finding.batches = estimate.batches;
      finding.not_tested = "no fair-dice reference for this queue size";
      findings.push_back(std::move(finding));
      continue;
    }
    const ReferenceValue& fair_value = reference->*ratio.value;
    // The fair denominator of a batch, and of the run over the reference's own.
    const double denominator_rate =
        ratio.per_first_or_second ? reference->share_37.value + reference->share_38.value : 1.0;
    FairExpectation fair;
    // For First among First or Second the rate counts only those throws: a share of 0.5, a joint
    // rate of 0.06 and 1024 throws a batch expect about 31 Firsts.
    fair.batch_expected = fair_value.value * denominator_rate * samples.size;
    // A standard error shrinks with the square root of the throws. A reference error of 0.0001
    // over 1000000 throws becomes 0.001 for a run of 10000. Without throws the error stays 0,
    // which avoids a division by zero.
    if (total.throws > 0) {
      fair.run_error =
          fair_value.standard_error *
          std::sqrt(static_cast<double>(reference->throws) / static_cast<double>(total.throws));
    }
    Finding finding = ReferenceFinding(ratio.key, ratio.title, estimate, fair_value, fair);
    finding.throws = total.throws;
    // Starting from a fresh finding drops the statistic, tails and verdict already worked out, so
    // none of them shows beside an untested ratio. A finding that was already untested keeps its
    // own reason.
    if (ratio.denominator(total) <= 0 && finding.tested) {
      // 0 of 0: no share to compare (the shares of 37 and 38 tell that none were thrown).
      Finding none;
      none.key = finding.key;
      none.title = finding.title;
      none.throws = finding.throws;
      none.against_fair_dice = true;
      none.batches = estimate.batches;
      none.reference = finding.reference;
      none.reference_error = finding.reference_error;
      finding = std::move(none);
      finding.not_tested = "no First or Second throws";
    }
    findings.push_back(std::move(finding));
  }
  if (reference == nullptr) {
    Finding finding;
    finding.key = "gap_law";
    finding.title = "gap law";
    finding.against_fair_dice = true;
    finding.throws = total.throws;
    finding.not_tested = "no fair-dice reference for this queue size";
    findings.push_back(std::move(finding));
  } else {
    findings.push_back(GapLawFinding(samples, *reference));
  }
  return findings;
}

// The map number tests use the summed counts alone; the fair-dice tests also need the batches for
// their variance. The map number findings come first in the result.
std::vector<Finding> RangeFindings(const BatchMeans& batches, const FairReference* reference) {
  std::vector<Finding> findings = MapNumberFindings(batches.Total());
  for (Finding& finding : FairDiceFindings(SamplesOf(batches), reference)) {
    findings.push_back(std::move(finding));
  }
  return findings;
}

std::vector<RangeNumberRow> DescribeRangeNumbers(const BatchMeans& batches) {
  std::vector<RangeNumberRow> rows;
  // A yardstick for the deviation column, not a fair-dice value: a share of 0.03 shows a deviation
  // of about 0.0037.
  const double even = 1.0 / 38;
  for (int number = 1; number <= 38; ++number) {
    const auto index = static_cast<std::size_t>(number - 1);
    const RatioEstimate estimate = EstimateRatio(
        batches,
        [index](const RangeCounts& c) { return static_cast<double>(c.range_numbers[index]); },
        [](const RangeCounts& c) { return static_cast<double>(c.throws); });
    RangeNumberRow row;
    row.number = number;
    row.count = batches.Total().range_numbers[index];
    row.share = estimate.value;
    row.deviation = estimate.value - even;
    row.standard_error = estimate.standard_error;
    row.design_effect = estimate.DesignEffect();
    rows.push_back(row);
  }
  return rows;
}

std::vector<GapClassRow> DescribeGapClasses(const BatchMeans& batches,
                                            const FairReference* reference) {
  return DescribeGapClasses(SamplesOf(batches), reference);
}

// Estimates each class's share of all gaps in the same way as the ratios above. Unlike
// GapLawFinding it keeps the last class, since the rows are described one by one and no covariance
// has to be inverted.
std::vector<GapClassRow> DescribeGapClasses(const RangeSamples& samples,
                                            const FairReference* reference) {
  std::vector<GapClassRow> rows;
  for (std::size_t c = 0; c < static_cast<std::size_t>(kGapClassCount); ++c) {
    std::vector<RatioSample> list;
    list.reserve(samples.list.size());
    for (const RangeSample& sample : samples.list) {
      list.push_back(
          {static_cast<double>(sample.gap_classes[c]), static_cast<double>(sample.Gaps())});
    }
    const RatioEstimate estimate = EstimateRatio(static_cast<double>(samples.total.gap_classes[c]),
                                                 static_cast<double>(samples.total.Gaps()), list);
    GapClassRow row;
    row.gaps = GapClassName(static_cast<int>(c));
    row.count = samples.total.gap_classes[c];
    row.share = estimate.value;
    row.standard_error = estimate.standard_error;
    // Without a reference both columns stay 0, which a caller has to tell apart from a measured
    // zero by knowing whether it passed one.
    if (reference != nullptr) {
      row.reference = reference->gap_classes[c].value;
      row.reference_error = reference->gap_classes[c].standard_error;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace vardello
