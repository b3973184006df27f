// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The queue-size buttons: whatever the size box holds, they leave a size of 100 to 5000.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

TEST(QueueSizeButtonsTest, EachButtonMovesTheSizeWithinItsRange) {
  struct Case {
    std::string text;
    std::array<std::string, 4> after;  // LESS, Less, More, MORE
  };
  const std::vector<Case> cases = {
      {"335", {"223", "334", "336", "502"}},  // 502.5 goes to the even 502
      {"100", {"100", "100", "101", "150"}},  // 66.67 rounds to 67, then 100
      {"5000", {"3333", "4999", "5000", "5000"}},
      {"99.5", {"100", "100", "101", "150"}},  // rounds to the even 100
      {"99.4", {"100", "100", "100", "100"}},  // 99: below the range
      {"", {"100", "100", "100", "100"}},
      {"abc", {"100", "100", "100", "100"}},
      {"-7", {"100", "100", "100", "100"}},
      {"99", {"100", "100", "100", "100"}},
      {"12abc", {"100", "100", "100", "100"}},
      {"0x10", {"100", "100", "100", "100"}},
      {"\xE2\x85\xA2\xE2\x85\xA2", {"100", "100", "100", "100"}},  // Roman numerals
      {"5001", {"5000", "5000", "5000", "5000"}},
      {"1e9", {"5000", "5000", "5000", "5000"}},
      {"1e400", {"5000", "5000", "5000", "5000"}},
      {std::string(10000, '9'), {"5000", "5000", "5000", "5000"}},
      {"  444", {"296", "443", "445", "666"}},
  };
  for (const Case& c : cases) {
    for (int index = 0; index < 4; ++index) {
      RangeFixture f;
      f.Form().Hits(19).SetTextFromUser(c.text);
      f.range.CmdQueueSize_Click(index);
      EXPECT_EQ(f.Form().Hits(19).Text(), c.after[static_cast<std::size_t>(index)])
          << "'" << c.text.substr(0, 20) << "', button " << index;
      EXPECT_EQ(f.S().QueueSize, 0);  // only the box changes
    }
  }
}

TEST(QueueSizeButtonsTest, AButtonTheGroupDoesNotHaveDoesNothing) {
  RangeFixture f;
  f.range.CmdQueueSize_Click(4);
  f.range.CmdQueueSize_Click(-1);
  EXPECT_EQ(f.Form().Hits(19).Text(), "335");
}

}  // namespace
}  // namespace vardello
