// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/fit_section.h"

#include "evidence/chi_square.h"

namespace vardello {

// Runs the chi-square test on one set of named counts and turns the result into a JSON entry;
// GoodnessOfFit fills the section that FitJson writes.
FitSection GoodnessOfFit(const FitCounts& counts) {
  FitSection section;
  section.key = counts.key;
  section.title = counts.title;
  section.scope = counts.scope;
  std::vector<CountGroup> groups;
  for (const FitGroup& group : counts.groups) groups.push_back({group.observed, group.weights});
  const ChiSquareFit fit = ChiSquareGoodnessOfFit(groups);
  section.total = fit.total;
  section.statistic = fit.statistic;
  section.degrees_of_freedom = fit.degrees_of_freedom;
  // Only an empty total counts as skipped: one group with a single cell that holds throws is
  // reported with statistic 0, 0 degrees of freedom and p-value 1.
  section.skipped = fit.total == 0;
  section.p_value = fit.p_value;
  return section;
}

nlohmann::ordered_json FitJson(const FitSection& fit) {
  using json = nlohmann::ordered_json;
  json section = {
      {"name", fit.key}, {"title", fit.title}, {"scope", fit.scope}, {"throws", fit.total}};
  // The keys stay in a skipped entry as null, so every entry has the same shape.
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
