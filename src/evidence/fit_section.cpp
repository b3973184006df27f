// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/fit_section.h"

#include <algorithm>
#include <utility>

#include "evidence/chi_square.h"
#include "evidence/range_findings.h"

namespace vardello {

// Copies a finding into the form that FitJson and RandomizedPValue read. An untested finding keeps
// the section's defaults: a statistic of 0 and both tails at 1.
FitSection SectionOfFinding(const Finding& finding, std::string scope) {
  FitSection section;
  section.key = finding.key;
  section.title = finding.title;
  section.scope = std::move(scope);
  section.total = finding.throws;
  if (finding.tested) {
    section.statistic = finding.statistic;
    section.degrees_of_freedom = static_cast<int>(finding.degrees_of_freedom);
    // The upper tail and not the finding's p_value: RandomizedPValue adds it to the lower tail,
    // which makes sense only for two tails of one statistic.
    section.p_value = finding.upper_tail;
    section.lower_tail = finding.lower_tail;
    section.method = finding.method;
    section.spread_top = finding.spread_top;
    section.spread_bottom = finding.spread_bottom;
  }
  return section;
}

FitSection GoodnessOfFit(const FitCounts& counts, std::uint64_t seed) {
  std::vector<CountGroup> groups;
  for (const FitGroup& group : counts.groups) groups.push_back({group.observed, group.weights});
  FitSection section =
      SectionOfFinding(FitFinding(counts.key, counts.title, groups, seed), counts.scope);
  section.skipped = section.total == 0;
  return section;
}

// With an upper tail of 0.30 and a lower tail of 0.80 the observed value has a chance of 0.10, so
// u = 0.5 gives 0.30 - 0.05 = 0.25. At u = 0 the p-value comes back unchanged.
double RandomizedPValue(const FitSection& fit, double u) {
  // P(X = observed) = P(X >= observed) + P(X <= observed) - 1; 0 for a continuous law.
  const double atom = std::max(0.0, fit.p_value + fit.lower_tail - 1);
  if (fit.method == PMethod::Asymptotic) return fit.p_value;
  // Draws between the two ends of the spread: from 0.12 down to 0.10, u = 0.25 gives 0.115.
  if (fit.method == PMethod::MonteCarlo) {
    return std::clamp(fit.spread_top - u * (fit.spread_top - fit.spread_bottom), 0.0, 1.0);
  }
  return std::clamp(fit.p_value - u * atom, 0.0, 1.0);
}

nlohmann::ordered_json FitJson(const FitSection& fit) {
  using json = nlohmann::ordered_json;
  json section = {
      {"name", fit.key}, {"title", fit.title}, {"scope", fit.scope}, {"throws", fit.total}};
  // Nulls rather than absent keys, so that each entry has the same keys in the same order.
  if (fit.skipped) {
    section["statistic"] = nullptr;
    section["df"] = nullptr;
    section["p_value"] = nullptr;
  } else {
    section["statistic"] = fit.statistic;
    section["df"] = fit.degrees_of_freedom;
    section["p_value"] = fit.p_value;
  }
  section["p_method"] = PMethodName(fit.method);
  return section;
}

}  // namespace vardello
