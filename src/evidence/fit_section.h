// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/fit_counts.h"

namespace vardello {

// A chi-square goodness of fit over one FitCounts: the statistics and degrees of freedom of its
// groups add up.
struct FitSection {
  std::string key;
  std::string title;
  std::string scope;
  std::int64_t total = 0;
  bool skipped = false;  // nothing counted: no statistic
  double statistic = 0;
  int degrees_of_freedom = 0;
  double p_value = 1;
};

FitSection GoodnessOfFit(const FitCounts& counts);

// One entry of the "goodness_of_fit" array of the results JSON.
nlohmann::ordered_json FitJson(const FitSection& fit);

}  // namespace vardello
