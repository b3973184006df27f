// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/repeat_finding.h"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <cmath>

namespace vardello {

namespace {

// P(X <= k) and P(X >= k) of a binomial, 0 outside 0 to n.
double AtMost(const boost::math::binomial_distribution<double>& law, double k) {
  if (k < 0) return 0;
  if (k >= law.trials()) return 1;
  return boost::math::cdf(law, k);
}
double AtLeast(const boost::math::binomial_distribution<double>& law, double k) {
  if (k <= 0) return 1;
  if (k > law.trials()) return 0;
  return boost::math::cdf(boost::math::complement(law, k - 1));
}

}  // namespace

Finding RepeatFinding(const RangeCounts& counts) {
  Finding finding;
  finding.key = "repeats";
  finding.title = "repeats of the throw before";
  double throws = 0;
  double pairs_alike = 0;
  for (const std::int64_t n : counts.cells) {
    const auto c = static_cast<double>(n);
    throws += c;
    pairs_alike += c * (c - 1);
  }
  finding.throws = static_cast<std::int64_t>(throws);
  if (throws < 2) {
    finding.not_tested = "fewer than 2 throws";
    return finding;
  }
  const double chance = pairs_alike / (throws * (throws - 1));
  if (chance <= 0 || chance >= 1) {
    finding.not_tested = chance <= 0 ? "no cell came twice: a repeat has no chance to test"
                                     : "every throw in one cell: nothing else could follow";
    return finding;
  }
  const double repeats = std::clamp(static_cast<double>(counts.repeats), 0.0, throws);
  const double expected = throws * chance;
  const double distance = std::abs(repeats - expected);
  const double variance = throws * chance * (1 - chance);

  // The share of repeats beside its chance, for the report.
  finding.value = repeats / throws;
  finding.reference = chance;
  finding.tested = true;
  finding.statistic_name = "chi-square";
  finding.statistic = distance * distance / variance;
  finding.degrees_of_freedom = 1;
  finding.smallest_expected = std::min(expected, throws - expected);
  finding.method = PMethod::Exact;
  // Every count at least as far from the expected one, on both sides; the count seen is one
  // of them. A hair of slack, so that the mirror of a count the same distance away counts.
  const boost::math::binomial_distribution<double> law(throws, chance);
  const double slack = 1e-9 * std::max(1.0, expected);
  const double below = std::floor(expected - distance + slack);
  const double above = std::ceil(expected + distance - slack);
  finding.upper_tail = std::min(1.0, AtMost(law, below) + AtLeast(law, above));
  // At most this far: all but the counts strictly farther.
  finding.lower_tail = std::clamp(1 - AtMost(law, below - 1) - AtLeast(law, above + 1), 0.0, 1.0);
  finding.p_value = finding.upper_tail;
  finding.verdict = VerdictOf(finding.p_value);
  return finding;
}

}  // namespace vardello
