// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace vardello {

// What a p-value says about the dice, read on both sides: a fit that is too good (p near 1)
// is as odd as one that is too bad, since fair dice give a p-value uniform on [0, 1].
//   normal      1e-3  <= p <= 1 - 1e-3   (one fair run in 500 lands outside)
//   unusual     1e-6  <= p <  1e-3, or the same beyond 1 - 1e-3
//   suspicious  1e-10 <= p <  1e-6, or the same beyond 1 - 1e-6
//   failed      p < 1e-10, or p > 1 - 1e-10
// Ordered from best to worst, so that the worst of several is the largest.
enum class Verdict { Normal, Unusual, Suspicious, Failed };

inline constexpr double kUnusualBand = 1e-3;
inline constexpr double kSuspiciousBand = 1e-6;
inline constexpr double kFailedBand = 1e-10;

// `p_value` is the upper tail P(statistic >= observed). Where the statistic takes few values
// (a small sample, an exact or Monte Carlo p-value), pass the lower tail P(statistic <=
// observed) too: 1 - p would call the smallest possible statistic "too good" by itself.
Verdict VerdictOf(double p_value);
Verdict VerdictOf(double upper_tail, double lower_tail);
std::string_view VerdictName(Verdict verdict);  // "normal", "unusual", "suspicious", "failed"
Verdict Worst(Verdict a, Verdict b);

}  // namespace vardello
