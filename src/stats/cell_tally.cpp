// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/cell_tally.h"

namespace vardello::cell_tally_detail {

const std::array<std::int32_t, 216> kRunGoesOnByCell = [] {
  std::array<std::int32_t, 216> mask{};
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = classify_detail::kOutByCell[i] ? 0 : -1;
  return mask;
}();

}  // namespace vardello::cell_tally_detail
