// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "evidence/fit_section.h"

namespace vardello {

// A number in a printf format, for the columns of the text reports.
std::string Printf(const char* format, double value);
// `text` padded with blanks to `width`, on the left when `right` (a number column).
std::string Pad(const std::string& text, std::size_t width, bool right);
// The chi-square table of the text reports: a header line and a line per fit, the throws in a
// column of `throws_width`.
std::string FitTable(const std::vector<FitSection>& fits, std::size_t throws_width,
                     std::size_t name_width = 32);

}  // namespace vardello
