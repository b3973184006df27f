// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "evidence/chi_square.h"

namespace vardello {

// Where an expected count is below 5 the chi-square law is a poor guide to Pearson's
// statistic. Its p-value is then computed from the statistic's own law under the chances:
// exactly, by going through every possible table, where there are few enough of them; else
// by drawing tables at random (Monte Carlo) from a fixed seed, so that a run repeats.
inline constexpr double kSmallExpected = 5;
// Above an expected 5 the chi-square law still makes small p-values too small. Measured over
// 4 x 10^7 fair tables (scripts/chi-square-law), how often each test of the counts reaches
// the law's 1e-3 point, over 1e-3:
//   smallest expected     5      8     12     20     40
//   categories         1.67   1.46   1.31   1.18   1.10
//   sub-categories     2.04   1.68   1.45   1.28   1.14
//   map numbers        1.20      -   1.10      -   1.02
//   216 cells          1.10
//   First or Second x map number 1.12 at 5, 1.02 at 12
// and at the law's 1e-5 point the factors are about 2 to 2.5 times these excesses (categories
// 6.1 at 5, 3.1 at 12; sub-categories 8.4 at 5, 3.8 at 12). The excess comes of rare cells:
// even chances (map numbers, cells) and the table of First or Second are within 1.1 times
// from 12 on, uneven ones (categories, sub-categories, with cells of 2 and 6 in 216) only
// from 40 on. Below those counts, where the law is off by more than 1.15 times at the band
// of "unusual" (and a fair sweep saw the sub-categories at 512 throws, a smallest expected of
// 14, flagged 2.5 times in 1000), a p-value of the law under kLawTrustedAbove is found again
// exactly or by Monte Carlo; above that p-value the law is within 1.25 times of the truth and
// no band is near.
inline constexpr double kTrustedExpectedEven = 12;
inline constexpr double kTrustedExpected = 40;
inline constexpr double kLawTrustedAbove = 0.01;
// Whether a chi-square p-value wants an exact or Monte Carlo computation instead.
inline bool ChiSquareLawNoGuide(double smallest_expected, double chi_square_p, bool even_chances) {
  const double trusted = even_chances ? kTrustedExpectedEven : kTrustedExpected;
  return smallest_expected < kSmallExpected ||
         (smallest_expected < trusted && chi_square_p < kLawTrustedAbove);
}

// Bound: no Monte Carlo draw reached the statistic, so the p-value shown is a bound that
// holds whatever the counts (see PearsonTailBound), where it is below the least p-value the
// draws can show.
enum class PMethod { Asymptotic, Exact, MonteCarlo, Bound };
// "asymptotic", "exact", "monte_carlo", "bound", as the results JSON names them.
const char* PMethodName(PMethod method);

struct SmallSampleP {
  PMethod method = PMethod::Asymptotic;
  double upper_tail = 1;  // P(X >= observed)
  // P(X <= observed): a fit too good to be true. A Monte Carlo one is counted in the same
  // draws, (at or below + 1) / (draws + 1); it is shown, and no verdict reads it.
  double lower_tail = 1;
  std::int64_t draws = 0;  // Monte Carlo only
  std::uint64_t seed = 0;  // Monte Carlo only
  // Monte Carlo only: where a test of many p-values draws this one evenly, so that it is
  // uniform under the chances. The same draws are read with every tie with the observed
  // statistic put above or below it at random (as if each statistic had a last digit of its
  // own), which needs no draw beyond those that put all ties below; the interval is that
  // p-value's step, from the next value the rule can give below it.
  double spread_top = 1;
  double spread_bottom = 0;
};

inline constexpr std::uint64_t kMonteCarloSeed = 38;
// A replication's own counts are tested with a seed of their own: a Monte Carlo p-value that
// stops after some tens of draws errs by a tenth or so, and replications of the same counts
// tested with the same draws would err alike, which the test of their p-values would see.
// Replication 1, the plain seeded run, keeps the plain run's seed.
inline constexpr std::uint64_t ReplicationMonteCarloSeed(std::int64_t replication) {
  return kMonteCarloSeed + static_cast<std::uint64_t>(replication - 1);
}
// A Monte Carlo p-value draws tables until kMonteCarloExceedances of their statistics reach the
// observed one, or until kMonteCarloMostDraws tables, or as many as keep the work within
// kMonteCarloWork single throws. Stopped early after L draws the p-value is the exceedances
// over L; a run that reaches the limit counts the observed table as one of its draws,
// (reached + 1) / (draws + 1). Either is a p-value in its own right (under the chances it is at
// most a with chance at most a), and a p-value that is not small costs some tens of draws,
// while a small one gets as many as it needs to be told apart from a very small one. The
// least p-value that can be shown is 1 / (draws + 1).
inline constexpr std::int64_t kMonteCarloExceedances = 10;
inline constexpr std::int64_t kMonteCarloMostDraws = 1000000;
inline constexpr std::int64_t kMonteCarloWork = 100000000;
// Tables enumerated at most for an exact p-value.
inline constexpr std::int64_t kMostExactTables = 2000000;

// The p-value of Pearson's statistic for these groups (each against its own total), exact when
// a single group has at most kMostExactTables tables or even chances and a law within the
// budget (where neither tail is tiny), else Monte Carlo.
SmallSampleP PearsonSmallSample(const std::vector<CountGroup>& groups,
                                std::uint64_t seed = kMonteCarloSeed);
SmallSampleP PearsonExact(const CountGroup& group);

// The law of Q = sum of the squared counts of n throws in k cells of equal chance, from which
// Pearson's statistic follows as (k / n) Q - n: chance[j] = P(Q = least + j). It comes of the
// generating function of k independent Poisson counts of mean n / k, given that they sum to n,
// by discrete Fourier transforms over the sum and over Q; its values carry an absolute error
// of some 1e-15 from rounding, so tails below kEvenLawSmallestTail are not read from it.
struct EvenPearsonLaw {
  std::int64_t throws = 0;
  std::int64_t cells = 0;
  std::int64_t least = 0;
  std::vector<double> chance;
};
// Transforms of at most this many points (half the sum's length times Q's window) are made.
inline constexpr std::int64_t kMostEvenLawPoints = std::int64_t{1} << 21;
inline constexpr double kEvenLawSmallestTail = 1e-10;
// The law for n throws in k cells, or none where its transform is beyond kMostEvenLawPoints.
// Each law is computed once for the process and shared (the latest few kept).
std::shared_ptr<const EvenPearsonLaw> EvenLaw(std::int64_t throws, std::int64_t cells);
// Computed afresh, not kept; empty where beyond the budget.
std::optional<EvenPearsonLaw> ComputeEvenLaw(std::int64_t throws, std::int64_t cells);
// The exact p-value of a single group of even chances from its law; none where the law is
// beyond the budget or either tail is below kEvenLawSmallestTail.
std::optional<SmallSampleP> PearsonEvenExact(const CountGroup& group);
// Draws until `exceedances` statistics reach the observed one (or the limits above).
SmallSampleP PearsonMonteCarlo(const std::vector<CountGroup>& groups, std::int64_t exceedances,
                               std::uint64_t seed);

// An upper bound of P(X >= statistic) for Pearson's X of these groups, valid for any counts:
// X >= x needs one of its K cells to reach x / K, so the chance is at most the sum over the
// cells of P(|O - E| >= sqrt(x E / K)), each from the cell's own binomial law. Far beyond
// the chi-square law's reach it shows a run that overwhelms the test for what it is.
double PearsonTailBound(const std::vector<CountGroup>& groups, double statistic);
// The same for a table's independence: each cell's count is hypergeometric given the margins.
double IndependenceTailBound(const std::vector<std::vector<std::int64_t>>& table, double statistic);

// Independence of the rows and columns of a table of counts (rows x columns, row by row):
// Pearson's statistic against the products of the margins.
struct ContingencyFit {
  std::int64_t total = 0;
  bool tested = false;
  double statistic = 0;
  int degrees_of_freedom = 0;
  double p_value = 1;
  double smallest_expected = 0;
};
ContingencyFit ChiSquareIndependence(const std::vector<std::vector<std::int64_t>>& table);
// Its Monte Carlo p-value given the margins: tables drawn with the same row and column totals
// (every arrangement of the counted items equally likely).
SmallSampleP IndependenceMonteCarlo(const std::vector<std::vector<std::int64_t>>& table,
                                    std::int64_t exceedances, std::uint64_t seed = kMonteCarloSeed);
SmallSampleP IndependenceSmallSample(const std::vector<std::vector<std::int64_t>>& table,
                                     std::uint64_t seed = kMonteCarloSeed);

}  // namespace vardello
