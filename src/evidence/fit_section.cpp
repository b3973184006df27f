// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/fit_section.h"

#include <algorithm>

#include "evidence/chi_square.h"
#include "evidence/range_findings.h"

namespace vardello {

FitSection GoodnessOfFit(const FitCounts& counts, std::uint64_t seed) {
  FitSection section;
  section.key = counts.key;
  section.title = counts.title;
  section.scope = counts.scope;
  std::vector<CountGroup> groups;
  for (const FitGroup& group : counts.groups) groups.push_back({group.observed, group.weights});
  const Finding finding = FitFinding(counts.key, counts.title, groups, seed);
  section.total = finding.throws;
  section.skipped = finding.throws == 0;
  if (finding.tested) {
    section.statistic = finding.statistic;
    section.degrees_of_freedom = static_cast<int>(finding.degrees_of_freedom);
    section.p_value = finding.p_value;
    section.lower_tail = finding.lower_tail;
    section.method = finding.method;
    section.spread_top = finding.spread_top;
    section.spread_bottom = finding.spread_bottom;
  }
  return section;
}

double RandomizedPValue(const FitSection& fit, double u) {
  // P(X = observed) = P(X >= observed) + P(X <= observed) - 1; 0 for a continuous law.
  const double atom = std::max(0.0, fit.p_value + fit.lower_tail - 1);
  if (fit.method == PMethod::Asymptotic) return fit.p_value;
  if (fit.method == PMethod::MonteCarlo) {
    return std::clamp(fit.spread_top - u * (fit.spread_top - fit.spread_bottom), 0.0, 1.0);
  }
  return std::clamp(fit.p_value - u * atom, 0.0, 1.0);
}

nlohmann::ordered_json FitJson(const FitSection& fit) {
  using json = nlohmann::ordered_json;
  json section = {
      {"name", fit.key}, {"title", fit.title}, {"scope", fit.scope}, {"throws", fit.total}};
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
