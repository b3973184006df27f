// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/text_columns.h"

#include <array>
#include <cstdio>

namespace vardello {

// Lays out chi-square fits as a plain-text table with one header line and one line per fit.
// FitTable builds each line from cells that Printf formats and Pad fills with spaces to a set
// width, so columns line up only while header and rows use the same widths. Printf takes a format
// for a single double and cuts its result at 63 characters.
std::string Printf(const char* format, double value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return buffer.data();
}

// Text at or over the width is returned whole, never cut, so it pushes later columns right; the
// early return also keeps the unsigned subtraction from wrapping.
std::string Pad(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::string FitTable(const std::vector<FitSection>& fits, std::size_t throws_width,
                     std::size_t name_width) {
  std::string out = "  " + Pad("Counts", name_width, false) + Pad("Throws", throws_width, true) +
                    Pad("Chi-square", 13, true) + Pad("df", 5, true) + Pad("p-value", 11, true) +
                    "\n";
  for (const FitSection& fit : fits) {
    out += "  " + Pad(fit.title + " (" + fit.scope + ")", name_width, false) +
           Pad(std::to_string(fit.total), throws_width, true);
    // A skipped fit has no statistic to show, so its line ends after the throws.
    if (fit.skipped) {
      out += "  nothing counted\n";
      continue;
    }
    out += Pad(Printf("%.4f", fit.statistic), 13, true) +
           Pad(std::to_string(fit.degrees_of_freedom), 5, true) +
           Pad(Printf("%.4g", fit.p_value), 11, true);
    // Where the p-value is not the chi-square law's, say so, as the random throws' table does.
    if (fit.method == PMethod::Exact) out += "  exact";
    if (fit.method == PMethod::MonteCarlo) out += "  Monte Carlo";
    if (fit.method == PMethod::Bound) out += "  bound";
    out += "\n";
  }
  return out;
}

}  // namespace vardello
