// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Most Worst Pop test: its button, and the look that every refresh runs once armed.

#include <gtest/gtest.h>

#include <string>

#include "core/colors.h"
#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

constexpr std::int32_t kStart = 500000;

struct PopFixture : RangeFixture {
  // Counts that make range number k + 1 the worst at throw n (it never came out; the others
  // sit on their share).
  void MakeWorst(int k, std::int32_t n) {
    for (int r = 1; r <= 38; ++r) S().Range38Counts[static_cast<std::size_t>(r)] = n / 38;
    S().Range38Counts[static_cast<std::size_t>(k + 1)] = 0;
  }
  void Refresh(std::int32_t n) { range.DisplayColorTest(MakeRoll(1, 2, 3), n); }
  Control& Box() { return Form().TxtStartMostWorstBeginTest; }
};

TEST(MostWorstPopTest, TheButtonArmsAndDisarms) {
  PopFixture f;
  f.range.CmdStartMostWorstBeginTest_Click();
  EXPECT_EQ(f.Form().CmdStartMostWorstBeginTest.Caption(),
            "Starting Most Worst Pop test at Index 500000");
  EXPECT_EQ(f.S().PopState, 1);
  EXPECT_EQ(f.Box().BackColor(), kArmedYellow);
  EXPECT_EQ(f.Box().Text(), "");
  f.Box().SetText("something");
  f.range.CmdStartMostWorstBeginTest_Click();
  EXPECT_EQ(f.S().PopState, 0);
  EXPECT_EQ(f.Box().BackColor(), kWindowBackground);
  EXPECT_EQ(f.Box().Text(), "");
  f.range.CmdStartMostWorstBeginTest_Click();
  EXPECT_EQ(f.S().PopState, 1);
  EXPECT_EQ(f.S().LastPopped, -1);
}

TEST(MostWorstPopTest, TheLookWaitsForItsStartThrow) {
  PopFixture f;
  f.range.CmdStartMostWorstBeginTest_Click();
  f.bench.update_exponent = 2;
  f.MakeWorst(4, kStart - 1);
  f.Refresh(kStart - 1);
  EXPECT_EQ(f.Box().Text(), "");
  EXPECT_EQ(f.bench.slower_presses, 0);
  EXPECT_EQ(f.bench.update_exponent, 2);
}

TEST(MostWorstPopTest, APopIsReportedAndLaterLooksRememberIt) {
  PopFixture f;
  f.range.CmdStartMostWorstBeginTest_Click();
  // Before it was armed, number 5 was the worst 9 times and all others together 9 times.
  f.S().WorstStats38[4].UnderCount = 9;
  f.S().WorstStats38[20].OverCount = 9;
  f.MakeWorst(4, kStart);
  f.Refresh(kStart);  // the 10th time: more than all others
  EXPECT_EQ(f.Box().Text(), "Popped at cur_index 500000 for 5");
  EXPECT_EQ(f.Box().BackColor(), kArmedYellow);
  EXPECT_EQ(f.S().PopState, 1);
  EXPECT_EQ(f.S().LastPopped, 4);
  EXPECT_EQ(f.S().OthersWorstSum, 9);

  f.MakeWorst(11, kStart + 10);
  f.Refresh(kStart + 10);
  EXPECT_EQ(f.Box().Text(), "(Last Popped found as 5 ... Looking at 12");
  EXPECT_EQ(f.S().OthersWorstSum, 19);
}

TEST(MostWorstPopTest, ALookWithoutAPopNamesTheWorstNumber) {
  PopFixture f;
  f.range.CmdStartMostWorstBeginTest_Click();
  f.S().WorstStats38[0].OverCount = 50;
  f.MakeWorst(11, kStart);
  f.Refresh(kStart);
  EXPECT_EQ(f.Box().Text(), "Looking at 12");
  EXPECT_EQ(f.S().LastPopped, -1);
}

TEST(MostWorstPopTest, APopOfZeroZeroStopsTheTest) {
  PopFixture f;
  f.range.CmdStartMostWorstBeginTest_Click();
  f.MakeWorst(37, kStart + 3);
  f.Refresh(kStart + 3);  // the first time anyone is worst: 1 against 0
  EXPECT_EQ(f.Box().Text(), "Popped at cur_index 500003 for 38");
  EXPECT_EQ(f.Box().BackColor(), kLightRed);
  EXPECT_EQ(f.S().PopState, 2);
  f.MakeWorst(2, kStart + 4);
  f.Refresh(kStart + 4);
  EXPECT_EQ(f.Box().Text(), "Popped at cur_index 500003 for 38");
  EXPECT_EQ(f.Box().BackColor(), kLightRed);
}

TEST(MostWorstPopTest, WhileItLooksItMakesTheRefreshesComeAsOftenAsTheyCan) {
  PopFixture f;
  f.range.CmdStartMostWorstBeginTest_Click();
  f.bench.update_exponent = 2;
  f.MakeWorst(3, kStart);
  f.Refresh(kStart);
  EXPECT_EQ(f.bench.update_exponent, 1);
  f.Refresh(kStart + 1);
  EXPECT_EQ(f.bench.update_exponent, 0);
  f.Refresh(kStart + 2);
  EXPECT_EQ(f.bench.slower_presses, 2);
}

}  // namespace
}  // namespace vardello
