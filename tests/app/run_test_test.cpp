// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app_fixture.h"
#include "core/colors.h"

namespace vardello {
namespace {

// Runs whole tests by clicking a start button and letting the armed timer fire on the fake
// platform, then checks settings, counts and window. What happens in the middle of a test is
// reached through callbacks: the platform's at a given throw number or clock time, and the
// program's observers at throws and refreshes. These callbacks press buttons or copy state into
// locals, which are checked once the test has returned. Most cases end by asking that the window
// is idle again, whether the test ran out, was stopped or lost its replay.
struct WindowState {
  Color back_color;
  bool pause_visible;
  bool stop_visible;
  // False as soon as one of the three is disabled, so a true value is the stronger statement.
  bool starts_enabled;   // all three start buttons
  // Separates the kinds of test: it stays true while a random test runs and is false during the
  // sequential one.
  bool repeats_enabled;  // both repeat buttons
};

// Returns plain values, not references to controls, so a snapshot taken in the middle of a test
// still holds after the window has gone back to idle.
WindowState Snapshot(Vardello& app) {
  MainForm& f = app.Form();
  return {f.Vardello.BackColor(), f.Pause.Visible(), f.Stop_clk.Visible(),
          f.Start.Enabled() && f.Test1.Enabled() && f.CmdStartRandDistTest.Enabled(),
          f.Repeat(0).Enabled() && f.Repeat(1).Enabled()};
}

// Callable after any test that returned normally. The timer counts as part of idle: left enabled,
// it could start another test without a click.
void ExpectIdle(Vardello& app) {
  const WindowState w = Snapshot(app);
  EXPECT_EQ(w.back_color, kIdleBackColor);
  EXPECT_FALSE(w.pause_visible);
  EXPECT_FALSE(w.stop_visible);
  EXPECT_TRUE(w.starts_enabled);
  EXPECT_TRUE(w.repeats_enabled);
  EXPECT_FALSE(app.Form().Timer1.Enabled());
}

TEST(RunTest, RandomTestRunsItsThrowsAndReturnsToIdle) {
  LoadedApp t;
  t.FullSpeed();
  WindowState during{};
  // The running look exists only inside the test, so it is copied at throw 500 and compared after
  // the return.
  t.platform.WhenRollNumberReaches(500, [&] { during = Snapshot(t.app); });
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));

  EXPECT_EQ(during.back_color, kRunningBackColor);
  EXPECT_TRUE(during.pause_visible && during.stop_visible);
  EXPECT_FALSE(during.starts_enabled);
  EXPECT_TRUE(during.repeats_enabled);

  // RepeatCount is not set here, so 10000 is the length the program has after its start-up.
  EXPECT_EQ(t.app.Settings().RollNumber, 10000);
  EXPECT_EQ(t.Total(), 10000);
  EXPECT_EQ(t.app.Form().TextCntOnTst(5).Text(), "10000");  // the last throw is always shown
  EXPECT_FALSE(t.app.Settings().StopRequested);
  EXPECT_FALSE(t.app.replay_ran_out);
  ExpectIdle(t.app);
  EXPECT_FALSE(RunArmedTimer(t.app));  // the timer fired once
}

TEST(RunTest, ObserverSeesEveryCountedThrowInOrder) {
  // Long enough for the range test to fill its queue from the list as well.
  std::vector<DiceRoll> throws(6000, MakeRoll(4, 5, 6));
  // Two throws unlike the filler, at the head of the list: the first counted throw must be this
  // one, although the queue fill draws from the same list.
  throws[0] = MakeRoll(2, 2, 1);
  throws[1] = MakeRoll(6, 1, 3);
  LoadedApp t(RandomSource::FromThrows(throws));
  t.FullSpeed();
  t.app.Settings().RepeatCount = 4;
  std::vector<CountedThrow> seen;
  t.app.throw_observer = [&](const CountedThrow& c) { seen.push_back(c); };
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].roll_number, 1);
  EXPECT_EQ(seen[0].dice, MakeRoll(2, 2, 1));
  EXPECT_EQ(seen[0].category.primary, kPairs);
  EXPECT_EQ(seen[0].category.sub, kGreen);
  for (std::size_t k = 0; k < seen.size(); ++k) {
    EXPECT_EQ(seen[k].roll_number, static_cast<std::int32_t>(k + 1));
    // Classifies the reported dice afresh, so a category that belongs to a neighbouring throw
    // would show.
    EXPECT_EQ(seen[k].category.primary, ClassifyRoll(seen[k].dice).primary);
  }
}

// The lifetime counts of the range test as any reader finds them.
struct RangeCounts {
  std::array<std::int64_t, 39> range{};
  std::array<std::int64_t, 37> map{};
  std::array<std::array<std::int64_t, 3>, 216> cells{};
  // Compares all three arrays, so one differing count anywhere makes two readings unequal.
  friend bool operator==(const RangeCounts&, const RangeCounts&) = default;
};

// The arrays are copied out, so throws made after the reading cannot change it.
RangeCounts CountsOf(Vardello& app) {
  const RangeTestState& s = app.Range().State();
  return {s.Range38Counts, s.MapIndexCounts, s.CellCounts};
}

TEST(RunTest, CountsReadAnyTimeAreThoseOfTheThrowByThrowTest) {
  // A full-speed test leaves some of its counts to be added when they are read; a test
  // watched throw by throw counts each at once. Read at every refresh, at events in the
  // middle of a stretch and after two tests, the first must give what the second has after
  // the same throw.
  const auto start = [](LoadedApp& t) {
    t.FullSpeed();
    // Sets how often the fake platform has events looked at, so that the readings asked for below
    // can fall inside a full-speed stretch.
    t.platform.SetThrowsPerEventCheck(64);
    t.app.Settings().RepeatCount = 60000;
  };
  struct Read {
    // Starts again at 1 with the second test, so a number alone does not identify a reading; its
    // place in the list does.
    std::int32_t roll_number;
    RangeCounts counts;
  };
  std::vector<Read> reads;
  LoadedApp quiet;
  start(quiet);
  // A test's first refresh comes before its first throw.
  const auto read = [&](std::int32_t n) {
    if (n > 0) reads.push_back({n, CountsOf(quiet.app)});
  };
  // A refresh observer, not a throw observer: watching each throw would make this program count
  // the ordinary way too, and the comparison would prove nothing.
  quiet.app.refresh_observer = read;
  for (const std::int32_t n : {777, 20001, 45555}) {
    // Labels the reading with the throw number found at that moment, not with the one asked for.
    quiet.platform.WhenRollNumberReaches(n, [&] { read(quiet.app.Settings().RollNumber); });
  }
  ASSERT_TRUE(RunTestFrom(quiet.app, "Start"));
  ASSERT_TRUE(RunTestFrom(quiet.app, "Start"));  // the counts run on across tests
  // Reads once more after the second test has returned, when nothing further will run that could
  // add pending counts.
  read(60000);
  ASSERT_GT(reads.size(), 20u);

  LoadedApp watched;
  start(watched);
  std::size_t next = 0;
  watched.app.throw_observer = [&](const CountedThrow& c) {
    // A loop, not an if, because several readings may carry the same throw number, such as the
    // last refresh and the reading after the return, both at 60000. The index only moves forward,
    // which keeps the two tests apart.
    while (next < reads.size() && reads[next].roll_number == c.roll_number) {
      EXPECT_TRUE(reads[next].counts == CountsOf(watched.app)) << "read " << next;
      ++next;
    }
  };
  ASSERT_TRUE(RunTestFrom(watched.app, "Start"));
  ASSERT_TRUE(RunTestFrom(watched.app, "Start"));
  // Without this, readings that never met their throw would go unchecked and the test would still
  // pass.
  EXPECT_EQ(next, reads.size());
  std::int64_t counted = 0;
  for (const std::int64_t c : reads.back().counts.range) counted += c;
  // Two tests of 60000 throws, each throw adding one to the sum over the ranges.
  EXPECT_EQ(counted, 120000);
}

TEST(RunTest, SequentialTestThrowsThe216RollsOnceAndKeepsTheCount) {
  LoadedApp t;
  t.FullSpeed();
  std::vector<DiceRoll> thrown;
  t.app.throw_observer = [&](const CountedThrow& c) { thrown.push_back(c.dice); };
  // Starts true so that the check below fails if the callback never runs. It turns false only when
  // both clicks are refused.
  bool repeat_pressed = true;
  WindowState during{};
  t.platform.WhenRollNumberReaches(100, [&] {
    during = Snapshot(t.app);
    repeat_pressed = t.app.Click("Repeat", 0) || t.app.Click("Repeat", 1);
  });
  ASSERT_TRUE(RunTestFrom(t.app, "Test1"));

  ASSERT_EQ(thrown.size(), 216u);
  for (std::size_t n = 1; n <= 216; ++n) {
    // The sequence table counts from 1, the recorded throws from 0.
    EXPECT_EQ(thrown[n - 1], t.app.Roller().Sequence().entry[n]) << n;
  }
  EXPECT_EQ(thrown.front(), MakeRoll(1, 1, 1));
  EXPECT_EQ(thrown.back(), MakeRoll(6, 6, 6));
  EXPECT_FALSE(during.repeats_enabled);
  EXPECT_FALSE(repeat_pressed);
  ExpectIdle(t.app);
  EXPECT_EQ(t.app.Settings().RepeatCount, 216);

  // Index 0 is a filler, as the table counts from 1. Entries 1 to 5 split the throws without
  // overlap: 24 + 2 + 4 + 90 + 96 = 216. The later ones count some of the same throws again.
  const std::array<std::int32_t, 13> counts{0, 24, 2, 4, 90, 96, 0, 26, 42, 42, 84, 6, 6};
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(t.app.Stats()(i).Count, counts[i]) << i;

  // The scoreboard of the whole sequence: the exact odds of the table.
  MainForm& f = t.app.Form();
  // Box k shows table entry k + 1 as a share of 216: box 0 is 24 / 216 = 11.111%, box 9 is 84 /
  // 216 = 38.889%. Box 5 holds the total and is left out.
  const std::array<std::pair<int, std::string_view>, 11> percent{{{0, "11.111%"},
                                                                  {1, "00.926%"},
                                                                  {2, "01.852%"},
                                                                  {3, "41.667%"},
                                                                  {4, "44.444%"},
                                                                  {6, "12.037%"},
                                                                  {7, "19.444%"},
                                                                  {8, "19.444%"},
                                                                  {9, "38.889%"},
                                                                  {10, "02.778%"},
                                                                  {11, "02.778%"}}};
  for (const auto& [k, text] : percent) EXPECT_EQ(f.TextPct(k).Text(), text) << k;
  // Agrees with 4 throws in entry 3 against 26 in entry 7: 4 / 26 / 4 * 20 = 0.7692.
  EXPECT_EQ(f.TextOutRat(2).Text(), "76.92%");
  EXPECT_EQ(f.TextOutRat(3).Text(), "92.31%");
  EXPECT_EQ(f.TextOutRat(4).Text(), "95.00%");
  EXPECT_EQ(f.TextOutRat(7).Text(), "96.552%");
  EXPECT_EQ(f.TextOutRat(8).Text(), "96.552%");
  EXPECT_EQ(f.TextCntOnTst(5).Text(), "216");
  EXPECT_EQ(f.Repeat_count.Text(), "216");

  // A random test after it keeps the length of 216.
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_EQ(t.app.Settings().RollNumber, 216);
  EXPECT_EQ(t.Total(), 216);
}

TEST(RunTest, SetUpRefreshShowsAFreshTestBeforeTheFirstThrow) {
  LoadedApp t;
  t.FullSpeed();
  t.app.Settings().RepeatCount = 50;
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  MainForm& f = t.app.Form();
  const std::string old_percent = f.TextPct(4).Text();
  // Must not be empty, or the later check that the percentage was kept could not tell kept from
  // emptied.
  ASSERT_NE(old_percent, "");

  // The refresh of throw 1 begins with what the set-up refresh left.
  bool looked = false;
  std::vector<std::string> texts;
  // Set only now, so the refreshes of the first test are not seen. It is called before the refresh
  // writes its texts.
  t.app.refresh_observer = [&](std::int32_t n) {
    if (n != 1 || looked) return;
    looked = true;
    for (int k = 0; k < 3; ++k) texts.push_back(f.TextDice(k).Text());
    for (int k = 0; k < 12; ++k) texts.push_back(f.TextCntOnTst(k).Text());
    texts.push_back(f.Text5(6).Text());
    texts.push_back(f.Text6(6).Text());
    for (const int k : {2, 3, 4, 7, 8}) EXPECT_EQ(f.TextOutRat(k).Text(), "") << k;
    EXPECT_EQ(f.TextPct(4).Text(), old_percent);  // percentages are never emptied
    for (int k = 0; k < 12; ++k) EXPECT_EQ(f.LabDesc(k).BackColor(), kButtonFace) << k;
  };
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  // Also guards the loop below, which would pass on an empty list.
  ASSERT_TRUE(looked);
  for (const std::string& text : texts) EXPECT_EQ(text, "0");
}

TEST(RunTest, StopEndsTheTestAfterTheThrowInHand) {
  LoadedApp t;
  t.FullSpeed();
  t.platform.WhenRollNumberReaches(500, [&] { t.app.Click("Stop_clk"); });
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_EQ(t.app.Settings().RollNumber, 500);
  EXPECT_EQ(t.Total(), 500);
  // The request outlives the test it ended; the next start clears it.
  EXPECT_TRUE(t.app.Settings().StopRequested);
  ExpectIdle(t.app);

  // The next start clears the request.
  t.app.Settings().RepeatCount = 20;
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_EQ(t.Total(), 20);
  EXPECT_FALSE(t.app.Settings().StopRequested);
}

// A stopped full-speed test shows its last throw, whatever the cadence had shown; a test
// whose last throw was refreshed anyway gets no second refresh of it.
TEST(RunTest, AStoppedTestShowsItsLastThrow) {
  struct Case {
    std::int32_t stop_at;
    std::int32_t refreshes_of_last;
  };
  for (const Case c : {Case{12345, 1}, Case{12000, 1}, Case{7, 1}}) {
    LoadedApp t;
    t.FullSpeed();
    t.app.Settings().RepeatCount = 100000;
    // Refers to the list inside this round's program, so each case counts its own refreshes only.
    std::vector<std::int32_t>& refreshes = t.RecordRefreshes();
    t.platform.WhenRollNumberReaches(c.stop_at, [&] { t.app.Click("Stop_clk"); });
    ASSERT_TRUE(RunTestFrom(t.app, "Start"));
    ASSERT_EQ(t.Total(), c.stop_at);
    EXPECT_EQ(t.app.Form().TextCntOnTst(5).Text(), std::to_string(c.stop_at)) << c.stop_at;
    // Exactly one rules out both a last throw that was never shown and one shown twice.
    EXPECT_EQ(std::count(refreshes.begin(), refreshes.end(), c.stop_at), c.refreshes_of_last)
        << c.stop_at;
    EXPECT_EQ(refreshes.back(), c.stop_at);
  }
  // A replayed list that runs out in the middle of a test: its last throw is shown too.
  std::vector<DiceRoll> throws;
  // The range test's queue takes 5000 throws from the list, which leaves 4321 for the test. The
  // first two dice run through their 36 combinations: k = 37 gives 2, 1, 3.
  for (int k = 0; k < 5000 + 4321; ++k) throws.push_back(MakeRoll(k % 6 + 1, k / 6 % 6 + 1, 3));
  LoadedApp t(RandomSource::FromThrows(throws));
  t.FullSpeed();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  ASSERT_TRUE(t.app.replay_ran_out);
  EXPECT_EQ(t.app.Form().TextCntOnTst(5).Text(), std::to_string(t.Total()));
  EXPECT_EQ(t.Total(), 4321);
}

TEST(RunTest, RepeatButtonsMoveTheEndOfARunningTest) {
  struct Case {
    std::int32_t repeat_count;
    std::int32_t press_at;
    int button;
    // Less takes 10000 to 1000: pressed at 500, the test goes on to 1000; pressed at 3000, that
    // end has already passed and the test stops at 3000. More takes 100 to 1000.
    std::int32_t throws;
  };
  // Less below the current throw ends the test after it; More lengthens it.
  for (const Case& c :
       {Case{10000, 3000, 1, 3000}, Case{10000, 500, 1, 1000}, Case{100, 50, 0, 1000}}) {
    LoadedApp t;
    t.FullSpeed();
    t.app.Settings().RepeatCount = c.repeat_count;
    t.platform.WhenRollNumberReaches(c.press_at, [&] { t.app.Click("Repeat", c.button); });
    ASSERT_TRUE(RunTestFrom(t.app, "Start"));
    EXPECT_EQ(t.app.Settings().RollNumber, c.throws) << c.press_at;
    EXPECT_EQ(t.Total(), c.throws) << c.press_at;
    // Moving the end is not a stop, even when it ends the test at the current throw.
    EXPECT_FALSE(t.app.Settings().StopRequested);
  }
}

TEST(RunTest, PauseHoldsTheTestUntilResume) {
  LoadedApp t;
  t.FullSpeed();
  t.app.Settings().RepeatCount = 100;
  std::int32_t held_at = 0;
  Color paused_color = 0;
  std::string paused_caption;
  t.platform.WhenRollNumberReaches(40, [&] {
    t.app.Click("Pause");
    const double resume_at = t.platform.Now() + 3.0;
    // Looks just before the resume, when a test that failed to hold would have moved past throw
    // 40. The timed callbacks run after this lambda has returned, so their bodies must not use its
    // local resume_at.
    t.platform.AtTime(resume_at - 0.01, [&] {
      held_at = t.app.Settings().RollNumber;
      paused_color = t.app.Form().Vardello.BackColor();
      paused_caption = t.app.Form().Pause.Caption();
    });
    t.platform.AtTime(resume_at, [&] { t.app.Click("Pause"); });
  });
  std::string resumed_caption;
  Color resumed_color = 0;
  // Throw 41 is the first after the pause; looking later, after the test, would find the idle
  // colour instead.
  t.platform.WhenRollNumberReaches(41, [&] {
    resumed_caption = t.app.Form().Pause.Caption();
    resumed_color = t.app.Form().Vardello.BackColor();
  });
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));

  EXPECT_EQ(held_at, 40);
  EXPECT_EQ(paused_color, kPausedBackColor);
  EXPECT_EQ(paused_caption, "Resume");
  EXPECT_EQ(resumed_color, kRunningBackColor);
  EXPECT_EQ(resumed_caption, "Pause");
  EXPECT_EQ(t.Total(), 100);
  // With no delay between throws, the fake clock gets this far only by waiting out the pause.
  EXPECT_GE(t.platform.Now(), 3.0);
  ExpectIdle(t.app);
}

TEST(RunTest, StopDuringAPauseEndsTheTestWithoutResuming) {
  LoadedApp t;
  t.FullSpeed();
  t.platform.WhenRollNumberReaches(30, [&] {
    t.app.Click("Pause");
    t.platform.AtTime(t.platform.Now() + 2.0, [&] { t.app.Click("Stop_clk"); });
  });
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_EQ(t.Total(), 30);
  // Stopping does not undo the pause: flag and caption stay as they were until the next start.
  EXPECT_TRUE(t.app.Settings().Paused);
  EXPECT_EQ(t.app.Form().Pause.Caption(), "Resume");
  // Stopped at the next poll of the pause: within 0.1 s of the press.
  EXPECT_LE(t.platform.Now(), 2.1 + 1e-9);
  ExpectIdle(t.app);

  // The next test starts unpaused, with the caption restored.
  t.app.Settings().RepeatCount = 10;
  std::string caption;
  t.platform.WhenRollNumberReaches(1, [&] { caption = t.app.Form().Pause.Caption(); });
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_FALSE(t.app.Settings().Paused);
  EXPECT_EQ(caption, "Pause");
  EXPECT_EQ(t.Total(), 10);
}

TEST(RunTest, AReplayThatRunsOutEndsTheTestAsAStop) {
  std::vector<DiceRoll> throws;
  for (int k = 0; k < 6000; ++k) throws.push_back(MakeRoll(k % 6 + 1, k / 6 % 6 + 1, 3));
  LoadedApp t(RandomSource::FromThrows(throws));
  t.FullSpeed();
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  const std::int32_t thrown = t.app.Settings().RollNumber;
  EXPECT_TRUE(t.app.replay_ran_out);
  EXPECT_TRUE(t.random.ReplayAtEnd());
  EXPECT_GT(thrown, 0);
  // Asks only for an early end, so the check does not depend on how many throws the queue takes
  // first.
  EXPECT_LT(thrown, 10000);
  // The attempt that found the list empty must leave no trace in either number.
  EXPECT_EQ(t.Total(), thrown);
  EXPECT_TRUE(t.app.Settings().StopRequested);
  ExpectIdle(t.app);

  // A test that cannot throw at all still returns to idle.
  ASSERT_TRUE(RunTestFrom(t.app, "Start"));
  EXPECT_TRUE(t.app.replay_ran_out);
  EXPECT_EQ(t.Total(), 0);
  ExpectIdle(t.app);
}

TEST(RunTest, ClosingTheWindowEndsTheTestAtOnce) {
  LoadedApp t;
  t.FullSpeed();
  t.platform.WhenRollNumberReaches(50, [&] { t.platform.Close(); });
  // Click and timer are called separately here so that the expected exception is tied to the timer
  // event that runs the test.
  ASSERT_TRUE(t.app.Click("Start"));
  EXPECT_THROW(t.app.Timer1_Timer(), ProgramClosed);
  // The throw in hand was already counted when the window closed, and none follows it.
  EXPECT_EQ(t.app.Settings().RollNumber, 50);
  EXPECT_EQ(t.Total(), 50);
}

}  // namespace
}  // namespace vardello
