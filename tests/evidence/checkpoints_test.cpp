// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/checkpoints.h"

#include <gtest/gtest.h>

#include <string>

namespace vardello {
namespace {

// A row of checkpoints for one test from letters: '.' normal, 'u' unusual, 'S' suspicious,
// 'F' failed, '-' not tested; checkpoint k holds 2^(10 + k) throws.
std::vector<Checkpoint> Row(const std::string& letters) {
  std::vector<Checkpoint> row;
  for (std::size_t k = 0; k < letters.size(); ++k) {
    Finding f;
    f.key = "t";
    f.tested = letters[k] != '-';
    f.verdict = letters[k] == 'u'   ? Verdict::Unusual
                : letters[k] == 'S' ? Verdict::Suspicious
                : letters[k] == 'F' ? Verdict::Failed
                                    : Verdict::Normal;
    row.push_back({std::int64_t{1024} << k, {f}});
  }
  return row;
}

TEST(FamilyVerdicts, TheLastCheckpointDecidesAndAFlagMustStay) {
  struct Case {
    const char* row;
    Verdict last;
    Verdict worst;
    int flagged;
    std::int64_t since;  // 0: not flagged at the end
  };
  const Case cases[] = {
      {"......", Verdict::Normal, Verdict::Normal, 0, 0},
      {"..u...", Verdict::Normal, Verdict::Unusual, 1, 0},  // came and went
      {"...uSF", Verdict::Failed, Verdict::Failed, 3, 1024 << 3},
      {"u.uSSS", Verdict::Suspicious, Verdict::Suspicious, 5, 1024 << 2},
      {"--.uS-", Verdict::Suspicious, Verdict::Suspicious, 2, 1024 << 3},  // untested skipped
      {"------", Verdict::Normal, Verdict::Normal, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<FamilyVerdict> families = FamilyVerdicts(Row(c.row));
    ASSERT_EQ(families.size(), 1u) << c.row;
    const FamilyVerdict& f = families[0];
    EXPECT_EQ(f.last, c.last) << c.row;
    EXPECT_EQ(f.worst, c.worst) << c.row;
    EXPECT_EQ(f.flagged, c.flagged) << c.row;
    EXPECT_EQ(f.flagged_since, c.since) << c.row;
  }
}

}  // namespace
}  // namespace vardello
