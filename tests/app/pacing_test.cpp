// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.h"

namespace vardello {
namespace {

// Runs the whole program on the fake platform's virtual clock and checks when throws are made,
// when the scoreboard is refreshed and how the speed and repeat buttons change the settings. A
// test that needs a run sets up its observers and timed clicks before RunTestFrom, because the
// throws happen inside that call, and compares the recorded throw numbers or times once it has
// returned.
bool Has(const std::vector<std::int32_t>& v, std::int32_t n) {
  return std::find(v.begin(), v.end(), n) != v.end();
}

TEST(Cadence, FullSpeedShowsThrowsByPowersOfTenAndTheLastTen) {
  LoadedApp t;
  t.FullSpeed();
  // This has to stay a reference: the observer appends to the fixture's vector during the run, and
  // a copy taken here would stay empty.
  const std::vector<std::int32_t>& refreshes = t.RecordRefreshes();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));

  std::vector<std::int32_t> expected{0};  // the set-up refresh
  for (int n = 1; n <= 10; ++n) expected.push_back(n);
  for (int n = 20; n <= 100; n += 10) expected.push_back(n);
  for (int n = 200; n <= 1000; n += 100) expected.push_back(n);
  for (int n = 2000; n <= 9000; n += 1000) expected.push_back(n);
  // The loop above stops at 9000 because 10000 is both a round number and one of the last ten
  // throws, yet is shown once.
  for (int n = 9991; n <= 10000; ++n) expected.push_back(n);
  EXPECT_EQ(refreshes, expected);
}

TEST(Cadence, AShortTestShowsEveryThrow) {
  LoadedApp t;
  t.FullSpeed();
  t.app.Settings().RepeatCount = 7;
  const std::vector<std::int32_t>& refreshes = t.RecordRefreshes();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_EQ(refreshes, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Cadence, EachUpdateExponentAllowsOneMorePowerOfTen) {
  LoadedApp t;
  t.FullSpeed();
  t.app.Click("Speed", 1);  // 0 -> UpdateExponent 1
  ASSERT_EQ(t.app.Settings().UpdateExponent, 1);
  t.app.Settings().RepeatCount = 300000;
  const std::vector<std::int32_t>& refreshes = t.RecordRefreshes();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  // The step is the highest power of ten not above the throw number, capped at 10000 for exponent
  // 0 and at 100000 for exponent 1. So 90000 is still shown by the step of 10000, while from
  // 100000 on just the multiples of 100000 are, until the last ten throws begin at 299991.
  EXPECT_TRUE(Has(refreshes, 90000));
  EXPECT_TRUE(Has(refreshes, 100000));
  EXPECT_FALSE(Has(refreshes, 110000));  // every 10000th would show it
  EXPECT_TRUE(Has(refreshes, 200000));
  EXPECT_FALSE(Has(refreshes, 299990));
  EXPECT_TRUE(Has(refreshes, 299991));
  EXPECT_EQ(t.app.Form().Text7.Text(), "Update each 100000 rolls");
}

TEST(Pacing, EveryThrowIsShownAndTheWaitLastsTheDelay) {
  LoadedApp t;
  t.app.Settings().RepeatCount = 3;
  std::vector<double> thrown_at;
  t.app.throw_observer = [&](const CountedThrow&) { thrown_at.push_back(t.platform.Now()); };
  const std::vector<std::int32_t>& refreshes = t.RecordRefreshes();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  ASSERT_EQ(thrown_at.size(), 3u);
  EXPECT_DOUBLE_EQ(thrown_at[0], 0.0);
  EXPECT_NEAR(thrown_at[1], 5.0, 1e-9);
  EXPECT_NEAR(thrown_at[2], 10.0, 1e-9);
  // The last throw is waited out as well, so three throws of 5 s each end at 15 and not at 10.
  EXPECT_NEAR(t.platform.Now(), 15.0, 1e-9);
  // Before and after each wait.
  EXPECT_EQ(refreshes, (std::vector<std::int32_t>{0, 1, 1, 2, 2, 3, 3}));
  EXPECT_FALSE(t.app.Form().Text7.Visible());
}

TEST(Pacing, StopEndsALongWaitWithinOneStep) {
  LoadedApp t;
  t.app.Settings().RepeatCount = 10;
  t.platform.AtTime(12.3, [&] { t.app.Click("Stop_clk"); });
  const std::vector<std::int32_t>& refreshes = t.RecordRefreshes();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  // Throws fall at 0, 5 and 10 s, so the stop at 12.3 s lands in the wait after the third.
  EXPECT_EQ(t.Total(), 3);  // the stopped throw is counted
  EXPECT_LE(t.platform.Now(), 12.3 + 0.05 + 1e-9);
  // Throw 3 was shown before its wait and once more when the stop was seen.
  EXPECT_EQ(refreshes.back(), 3);
  EXPECT_EQ(std::count(refreshes.begin(), refreshes.end(), 3), 2);
}

TEST(Pacing, AFasterPressShortensTheWaitUnderWay) {
  LoadedApp t;
  t.app.Settings().RepeatCount = 2;
  t.platform.AtTime(1.0, [&] { t.app.Click("Speed", 1); });  // 5 s -> 2.5 s
  std::vector<double> thrown_at;
  t.app.throw_observer = [&](const CountedThrow&) { thrown_at.push_back(t.platform.Now()); };
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  ASSERT_EQ(thrown_at.size(), 2u);
  // The shortened delay counts from the throw and not from the press: 2.5 s, where a wait
  // restarted at the press would give 3.5 s.
  EXPECT_NEAR(thrown_at[1], 2.5, 1e-9);
}

// While paused the test looks at its buttons ten times a second, and each look is a refresh
// (the worst-counters grow by one per refresh). The repaint that a refresh causes is itself an
// event that ends a wait; refreshing at it would spin the pause flat out. "Show Worst
// Deviations Displayed" makes every paused refresh change boxes, so every one has a repaint.
TEST(Pause, APausedTestRefreshesTenTimesASecond) {
  struct Case {
    std::string_view name;
    std::int32_t delay_ms;
    std::int32_t pause_at;
  };
  for (const Case& c : {Case{"full speed", 0, 500}, Case{"5 s between throws", 5000, 2}}) {
    LoadedApp t;
    t.app.Settings().DelayMs = c.delay_ms;
    t.app.Settings().RepeatCount = 1000;
    ASSERT_TRUE(t.app.Click("CmdShowPercent", 2));
    std::vector<double> paused_refreshes;
    t.app.refresh_observer = [&](std::int32_t) {
      if (!t.app.Settings().Paused) return;
      paused_refreshes.push_back(t.platform.Now());
      // A pause that spins never lets the virtual clock move: end it here.
      if (paused_refreshes.size() == 100000) t.app.Click("Stop_clk");
    };
    // The stop is booked from inside the pause callback because AtTime takes an absolute time, and
    // the moment of the pause differs between the two cases. Twelve seconds leave room for the
    // counted second below.
    t.platform.WhenRollNumberReaches(c.pause_at, [&] {
      t.app.Click("Pause");
      t.platform.AtTime(t.platform.Now() + 12.0, [&] { t.app.Click("Stop_clk"); });
    });
    ASSERT_TRUE(RunTestFrom(t.app, "Start")) << c.name;
    ASSERT_GE(paused_refreshes.size(), 2u) << c.name;
    // One virtual second, clear of the poll instants at its ends.
    const double from = paused_refreshes.front() + 2.05;
    // With looks 0.1 s apart, the window from 2.05 to 3.05 s after the first one holds those at
    // 2.1 to 3.0, which are ten. Edges on a look itself would let rounding make it nine or eleven.
    const auto in_second = std::count_if(paused_refreshes.begin(), paused_refreshes.end(),
                                         [&](double at) { return at >= from && at < from + 1.0; });
    EXPECT_EQ(in_second, 10) << c.name << ": " << paused_refreshes.size() << " paused refreshes";
    // Neither the pause nor the stop that ends it may let another throw through.
    EXPECT_EQ(t.Total(), c.pause_at) << c.name;
  }
}

// The state expected after one press: button 0 is slower and 1 faster, and `beeps` is the running
// total since start-up, not the beeps of that press.
struct SpeedStep {
  int button;
  std::int32_t delay_ms;
  std::int16_t update_exponent;
  std::string_view slower;
  std::string_view faster;
  std::string_view delay_text;
  int beeps;
};

// The presses act on one program in sequence, so each row starts from the state the row before it
// left.
void PressAndCheck(LoadedApp& t, const std::vector<SpeedStep>& steps) {
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const SpeedStep& s = steps[k];
    t.app.Click("Speed", s.button);
    EXPECT_EQ(t.app.Settings().DelayMs, s.delay_ms) << "press " << k;
    EXPECT_EQ(t.app.Settings().UpdateExponent, s.update_exponent) << "press " << k;
    EXPECT_EQ(t.app.Form().Speed(0).Caption(), s.slower) << "press " << k;
    EXPECT_EQ(t.app.Form().Speed(1).Caption(), s.faster) << "press " << k;
    EXPECT_EQ(t.app.Form().Delay_time.Text(), s.delay_text) << "press " << k;
    EXPECT_EQ(t.platform.Beeps(), s.beeps) << "press " << k;
    EXPECT_EQ(t.app.Form().Text7.Visible(), s.delay_ms == 0) << "press " << k;
  }
}

TEST(SpeedButtons, FasterDownToFullSpeedThenFewerUpdatesThenBackUp) {
  LoadedApp t;
  // The captions come in three pairs: S while there is a delay, E at full speed with exponent 0,
  // where one button brings back the delay and the other thins the updates, and U once the
  // exponent is above 0.
  constexpr std::string_view S0 = "Slower Speed", S1 = "Faster Speed";
  constexpr std::string_view E0 = "Slower More", E1 = "Faster Less";
  constexpr std::string_view U0 = "More Updates", U1 = "Less Updates";
  // Halving rounds a tie to the even number: 625 gives 312.5 and then 312, but 39 gives 19.5 and
  // then 20. The way back doubles from 10, so it passes 40 and not 39.
  PressAndCheck(t, {
                       {1, 2500, 0, S0, S1, "2.5", 0},
                       {1, 1250, 0, S0, S1, "1.25", 0},
                       {1, 625, 0, S0, S1, "0.625", 0},
                       {1, 312, 0, S0, S1, "0.312", 0},
                       {1, 156, 0, S0, S1, "0.156", 0},
                       {1, 78, 0, S0, S1, "0.078", 0},
                       {1, 39, 0, S0, S1, "0.039", 0},
                       {1, 20, 0, S0, S1, "0.02", 0},
                       {1, 10, 0, S0, S1, "0.01", 0},
                       {1, 0, 0, E0, E1, "0", 0},  // from 10 to the edge, not to updates
                       {1, 0, 1, U0, U1, "0", 0},
                       {1, 0, 2, U0, U1, "0", 0},
                       {1, 0, 3, U0, U1, "0", 0},
                       {1, 0, 3, U0, U1, "0", 1},  // the limit
                       {0, 0, 2, U0, U1, "0", 1},
                       {0, 0, 1, U0, U1, "0", 1},
                       {0, 0, 0, E0, E1, "0", 1},
                       {0, 10, 0, S0, S1, "0.01", 1},
                       {0, 20, 0, S0, S1, "0.02", 1},
                       {0, 40, 0, S0, S1, "0.04", 1},
                   });
  EXPECT_EQ(t.app.Form().Text7.Text(), "Update each 1 rolls");
  // Doubling goes on while the delay is at most 100000: up to 10 * 2^14.
  for (int k = 0; k < 12; ++k) t.app.Click("Speed", 0);
  // Twelve doublings of 40 give 40 * 4096 = 163840. The last one was allowed because it started
  // from 81920; the next press is refused with a beep.
  EXPECT_EQ(t.app.Settings().DelayMs, 163840);
  EXPECT_EQ(t.platform.Beeps(), 1);
  t.app.Click("Speed", 0);
  EXPECT_EQ(t.app.Settings().DelayMs, 163840);
  EXPECT_EQ(t.platform.Beeps(), 2);
}

TEST(SpeedButtons, SlowerFromTheDefaultDoublesFiveTimes) {
  LoadedApp t;
  for (int k = 0; k < 5; ++k) t.app.Click("Speed", 0);
  // 5000 * 32 = 160000, reached from 80000, which is still within the limit for doubling.
  EXPECT_EQ(t.app.Settings().DelayMs, 160000);
  EXPECT_EQ(t.app.Form().Delay_time.Text(), "160");
  EXPECT_EQ(t.platform.Beeps(), 0);
  t.app.Click("Speed", 0);
  EXPECT_EQ(t.app.Settings().DelayMs, 160000);
  EXPECT_EQ(t.platform.Beeps(), 1);
}

TEST(RepeatButtons, MoreAndLessStepByTenWithinTheirLimits) {
  struct Case {
    std::int32_t from;
    int button;
    std::vector<std::int32_t> after;  // one value per press
    int beeps;
  };
  // A press that changes the value is silent even when it lands on a limit; the beep comes with
  // the press that can't move it. From 216 the values are 21.6, 2.2 and 0.2, giving 22, 2 and 1.
  // Going up, 3 becomes 10 and not 30.
  const std::vector<Case> cases{
      {5, 1, {1, 1}, 1},  // 0.5 rounds to 0 and is raised to 1; then the limit
      {15, 1, {2}, 0},
      {25, 1, {2}, 0},  // a tie goes to the even number
      {35, 1, {4}, 0},
      {216, 1, {22, 2, 1}, 0},
      {10000, 1, {1000, 100, 10, 1, 1}, 1},
      {10000, 0, {100000, 1000000, 10000000, 100000000, 100000000}, 1},
      {3, 0, {10}, 0},
      {1, 0, {10}, 0},
  };
  // A new program for each case starts the beep count at zero again.
  for (const Case& c : cases) {
    LoadedApp t;
    t.app.Settings().RepeatCount = c.from;
    for (const std::int32_t value : c.after) {
      t.app.Click("Repeat", c.button);
      EXPECT_EQ(t.app.Settings().RepeatCount, value) << "from " << c.from;
      EXPECT_EQ(t.app.Form().Repeat_count.Text(), std::to_string(value)) << "from " << c.from;
    }
    EXPECT_EQ(t.platform.Beeps(), c.beeps) << "from " << c.from;
  }
}

TEST(ShowUpdateEach, TellsHowOftenAFullSpeedTestIsShown) {
  struct Case {
    std::int32_t roll_number;
    std::int16_t update_exponent;
    std::string_view text;
  };
  // Throw 0 has no power of ten below it and reads as 1. For 123456 the cap decides, 10000 or
  // 100000 by exponent, while 999 stays under the cap and gives 100.
  for (const Case& c :
       {Case{0, 0, "Update each 1 rolls"}, Case{9, 0, "Update each 1 rolls"},
        Case{10, 0, "Update each 10 rolls"}, Case{999, 0, "Update each 100 rolls"},
        Case{123456, 0, "Update each 10000 rolls"}, Case{123456, 1, "Update each 100000 rolls"},
        Case{99999999, 3, "Update each 10000000 rolls"}}) {
    LoadedApp t;
    t.FullSpeed();
    t.app.Settings().RollNumber = c.roll_number;
    t.app.Settings().UpdateExponent = c.update_exponent;
    t.app.ShowUpdateEach();
    EXPECT_TRUE(t.app.Form().Text7.Visible());
    EXPECT_EQ(t.app.Form().Text7.Text(), c.text) << c.roll_number;
  }
}

}  // namespace
}  // namespace vardello
