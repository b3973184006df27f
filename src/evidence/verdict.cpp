// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/verdict.h"

#include <algorithm>
#include <cmath>

namespace vardello {

// Grades a p-value by the smaller of its two tails, so 0.0005 and 0.9995 both come out Unusual;
// the one-argument form takes 1 - p as the lower tail.
Verdict VerdictOf(double p_value) { return VerdictOf(p_value, 1 - p_value); }

Verdict VerdictOf(double upper_tail, double lower_tail) {
  // Tested first because std::min(0.5, NaN) returns 0.5, so a NaN lower tail would otherwise pass
  // as Normal.
  if (std::isnan(upper_tail) || std::isnan(lower_tail)) return Verdict::Failed;
  const double side = std::min(upper_tail, lower_tail);
  if (side >= kUnusualBand) return Verdict::Normal;
  if (side >= kSuspiciousBand) return Verdict::Unusual;
  if (side >= kFailedBand) return Verdict::Suspicious;
  return Verdict::Failed;
}

std::string_view VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Normal:
      return "normal";
    case Verdict::Unusual:
      return "unusual";
    case Verdict::Suspicious:
      return "suspicious";
    case Verdict::Failed:
      return "failed";
  }
  return "failed";
}

Verdict Worst(Verdict a, Verdict b) { return std::max(a, b); }

}  // namespace vardello
