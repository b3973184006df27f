// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/fit_counts.h"
#include "evidence/small_sample.h"

namespace vardello {

// A chi-square goodness of fit over one FitCounts: the statistics and degrees of freedom of its
// groups add up. Its p-value is found as the random throws' tests find theirs (FitFinding):
// exact, Monte Carlo or a bound where the chi-square law is no guide, so that a report shows
// one p-value for one set of counts.
struct FitSection {
  std::string key;
  std::string title;
  std::string scope;
  std::int64_t total = 0;
  bool skipped = false;  // nothing counted: no statistic
  double statistic = 0;
  int degrees_of_freedom = 0;
  double p_value = 1;     // P(statistic >= observed)
  double lower_tail = 1;  // P(statistic <= observed)
  PMethod method = PMethod::Asymptotic;
  // Monte Carlo: the interval RandomizedPValue draws in.
  double spread_top = 1;
  double spread_bottom = 0;
};

// The p-value drawn uniformly within the chance of the statistic's own value, given one
// uniform u in [0, 1): where the p-value takes few values (exact or Monte Carlo for a small
// sample) it is uniform under fair dice only so, which a test of many p-values needs. A Monte
// Carlo p-value is drawn within the step of its draws read with their ties broken at random.
double RandomizedPValue(const FitSection& fit, double u);

struct Finding;
// A chi-square finding as a fit section (its statistic, tails, method and spread where it was
// tested); whether it counts as skipped is the caller's.
FitSection SectionOfFinding(const Finding& finding, std::string scope);

FitSection GoodnessOfFit(const FitCounts& counts, std::uint64_t seed = kMonteCarloSeed);

// One entry of the "goodness_of_fit" array of the results JSON.
nlohmann::ordered_json FitJson(const FitSection& fit);

}  // namespace vardello
