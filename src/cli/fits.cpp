// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/fits.h"

#include <boost/math/distributions/chi_squared.hpp>

namespace vardello {

// Computes a chi-square goodness of fit over groups of counts and turns the result into JSON. Each
// group is measured against its own total and weights; the statistics and degrees of freedom are
// then added up for a single p-value.
FitSection GoodnessOfFit(const FitCounts& counts) {
  FitSection section;
  section.key = counts.key;
  section.title = counts.title;
  section.scope = counts.scope;
  double statistic = 0;
  int df = 0;
  for (const FitGroup& group : counts.groups) {
    std::int64_t total = 0;
    double weight_sum = 0;
    for (std::int64_t o : group.observed) total += o;
    for (double w : group.weights) weight_sum += w;
    section.total += total;
    // A group without throws or weight adds neither statistic nor degrees of freedom.
    if (total == 0 || weight_sum <= 0) continue;
    int cells = 0;
    for (std::size_t i = 0; i < group.observed.size(); ++i) {
      // Total times weight first, so that a count that meets its chance exactly gives 0.
      const double expected = static_cast<double>(total) * group.weights[i] / weight_sum;
      // A cell with no chance is left out, since its term would divide by zero.
      if (expected <= 0) continue;
      const double d = static_cast<double>(group.observed[i]) - expected;
      statistic += d * d / expected;
      ++cells;
    }
    // The group's fixed total costs one degree: counts 30 and 10 at equal weights expect 20 each,
    // giving 5 + 5 = 10 with df 1.
    df += cells - 1;
  }
  section.statistic = statistic;
  section.degrees_of_freedom = df;
  section.skipped = section.total == 0;
  // The distribution needs a positive df.
  if (section.skipped || df <= 0) return section;
  const boost::math::chi_squared distribution(df);
  // The complement gives the upper tail directly and keeps tiny p-values that 1 - cdf would round
  // to 0.
  section.p_value = boost::math::cdf(boost::math::complement(distribution, statistic));
  return section;
}

nlohmann::ordered_json FitJson(const FitSection& fit) {
  using json = nlohmann::ordered_json;
  json section = {
      {"name", fit.key}, {"title", fit.title}, {"scope", fit.scope}, {"throws", fit.total}};
  // Null tells a fit without throws from one whose statistic is 0.
  if (fit.skipped) {
    section["statistic"] = nullptr;
    section["df"] = nullptr;
    section["p_value"] = nullptr;
  } else {
    section["statistic"] = fit.statistic;
    section["df"] = fit.degrees_of_freedom;
    section["p_value"] = fit.p_value;
  }
  return section;
}

}  // namespace vardello
