// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace vardello {

// What a p-value says about the dice. Every test reads the same one side: the p-value shown
// is the chance under fair dice of a statistic at least as far from fair as the one seen,
// the upper tail of chi-square and F, and of |t| for t (both signs of t are "far", so its
// p-value is two-sided). The bands read that p-value and nothing else:
//   normal      p >= 1e-3    (one fair test in 1000 lands below)
//   unusual     1e-6  <= p < 1e-3
//   suspicious  1e-10 <= p < 1e-6
//   failed      p < 1e-10
// A fit better than chance is no flag: its p-value is near 1.
// Ordered from best to worst, so that the worst of several is the largest.
enum class Verdict { Normal, Unusual, Suspicious, Failed };

inline constexpr double kUnusualBand = 1e-3;
inline constexpr double kSuspiciousBand = 1e-6;
inline constexpr double kFailedBand = 1e-10;

Verdict VerdictOf(double p_value);
std::string_view VerdictName(Verdict verdict);  // "normal", "unusual", "suspicious", "failed"
Verdict Worst(Verdict a, Verdict b);

}  // namespace vardello
