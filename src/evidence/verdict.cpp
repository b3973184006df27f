// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/verdict.h"

#include <algorithm>
#include <cmath>

namespace vardello {

// Grades a p-value into one of four bands, names a band and picks the worse of two.
Verdict VerdictOf(double p_value) {
  if (std::isnan(p_value)) return Verdict::Failed;
  // Each lower bound belongs to the milder band: exactly 1e-3 is Normal, 9e-4 is Unusual.
  if (p_value >= kUnusualBand) return Verdict::Normal;
  if (p_value >= kSuspiciousBand) return Verdict::Unusual;
  if (p_value >= kFailedBand) return Verdict::Suspicious;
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
  // Reached only by a value outside the four enumerators.
  return "failed";
}

Verdict Worst(Verdict a, Verdict b) { return std::max(a, b); }

}  // namespace vardello
