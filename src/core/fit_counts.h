// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vardello {

// Counts to be weighed against their chances, as plain numbers, so that whatever does the
// statistics needs nothing of the program. A fit may hold several groups, each weighed against
// its own total (the sub-categories are weighed within the Pairs and within the Singles).
struct FitGroup {
  std::vector<std::int64_t> observed;
  std::vector<double> weights;  // chances in any unit, one per cell
};

struct FitCounts {
  std::string key;    // "categories", "sub_categories", "cells_216", "map_numbers", ...
  std::string title;  // as the text report names it
  std::string scope;  // "last test" or "all tests"
  std::vector<FitGroup> groups;
};

}  // namespace vardello
