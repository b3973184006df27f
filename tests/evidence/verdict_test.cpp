// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/verdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vardello {
namespace {

TEST(Verdict, BandsOnBothSides) {
  struct Case {
    double p;
    Verdict verdict;
  };
  const Case cases[] = {
      {0.5, Verdict::Normal},
      {1e-3, Verdict::Normal},
      {0.999, Verdict::Normal},
      {9.9e-4, Verdict::Unusual},
      {1 - 9.9e-4, Verdict::Unusual},
      {1e-6, Verdict::Unusual},
      {9.9e-7, Verdict::Suspicious},
      {1 - 5e-7, Verdict::Suspicious},
      {1e-10, Verdict::Suspicious},
      {9.9e-11, Verdict::Failed},
      {0, Verdict::Failed},
      {1, Verdict::Failed},
      {std::nan(""), Verdict::Failed},
  };
  for (const Case& c : cases) EXPECT_EQ(VerdictOf(c.p), c.verdict) << c.p;
  // A statistic with few values: the smallest possible one has an upper tail of 1 but a lower
  // tail that is not small, so it is no sign of a fit too good to be true.
  EXPECT_EQ(VerdictOf(1.0, 0.3), Verdict::Normal);
  EXPECT_EQ(VerdictOf(1.0, 1e-8), Verdict::Suspicious);
  EXPECT_EQ(VerdictName(Verdict::Suspicious), "suspicious");
  EXPECT_EQ(Worst(Verdict::Unusual, Verdict::Normal), Verdict::Unusual);
}

}  // namespace
}  // namespace vardello
