// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/verdict.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vardello {
namespace {

// The bands read the p-value shown, on its one side: a fit better than chance is no flag.
TEST(Verdict, BandsReadTheShownPValue) {
  struct Case {
    double p;
    Verdict verdict;
  };
  const Case cases[] = {
      {0.5, Verdict::Normal},        {1e-3, Verdict::Normal},         {1 - 9.9e-4, Verdict::Normal},
      {1, Verdict::Normal},          {9.9e-4, Verdict::Unusual},      {1e-6, Verdict::Unusual},
      {9.9e-7, Verdict::Suspicious}, {1e-10, Verdict::Suspicious},    {9.9e-11, Verdict::Failed},
      {0, Verdict::Failed},          {std::nan(""), Verdict::Failed},
  };
  for (const Case& c : cases) EXPECT_EQ(VerdictOf(c.p), c.verdict) << c.p;
  EXPECT_EQ(VerdictName(Verdict::Suspicious), "suspicious");
  EXPECT_EQ(Worst(Verdict::Unusual, Verdict::Normal), Verdict::Unusual);
}

}  // namespace
}  // namespace vardello
