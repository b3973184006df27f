// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dice.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "core/roll_dice.h"
#include "form/form.h"
#include "help/help.h"
#include "rangetest/range_experiment.h"
#include "stats/classify.h"
#include "stats/stats_table.h"

namespace vardello {

// The run settings and flags every test reads and the buttons change while it runs.
struct RunSettings {
  std::int32_t DelayMs = 0;
  std::int32_t RepeatCount = 0;
  std::int16_t UpdateExponent = 0;
  std::int32_t RollNumber = 0;
  bool StopRequested = false;
  bool Paused = false;
  bool SequentialMode = false;
  bool DirectFeedMode = false;
  bool HelpOn = false;
};

// The three kinds of test, one per start button.
enum class TestKind { Random, Sequence216, DirectFeed };

// One counted throw, as the run loop hands it to an observer (the headless runner's log).
struct CountedThrow {
  std::int32_t roll_number = 0;
  DiceRoll dice;
  Classification category;
  RangeThrowResult range;
};

// The throws of a stretch of the fast road, in the order made, for an observer that takes them
// in batches. Throw k of the batch has the number first_number + k. A miss of a Steady range
// experiment is its cell alone, since every such miss reads the same from its cell (its dice,
// their category, the map number as the range number, no First, Second or hit); any other
// throw is kCounted there and whole in `counted`, in order.
struct ThrowBatch {
  static constexpr std::int16_t kCounted = -1;
  std::int32_t first_number = 0;
  const std::int16_t* cells = nullptr;
  std::size_t size = 0;
  const CountedThrow* counted = nullptr;
  std::size_t counted_size = 0;
  // The map number of each of the 216 cells, as the misses count it.
  const std::array<std::int16_t, 216>* map_numbers = nullptr;
};

// A miss of a Steady range experiment, whole: what a batch's cell stands for.
CountedThrow CountedMiss(std::int32_t roll_number, int cell, std::int16_t map_number);

// The two roads a throw of a full-speed test can take. On the fast road the throws between two
// refresh points are made in a loop of their own (the steady throw kernel), which counts them
// but shows nothing and calls nobody; on the watched road every throw is made the ordinary way,
// one at a time, and handed to the throw observer. Both leave the same program after the same
// throw. The throws a refresh shows, the last ten of a test and the throws of a paced test are
// made one at a time on either road.
enum class ThrowRoad { kFast, kWatched };

// The road the throws of a test take, and why (a line for a person who asks).
struct RoadChoice {
  ThrowRoad road = ThrowRoad::kFast;
  const char* reason = "";
};

// What a refresh listener is shown at a refresh point: the throw number the refresh shows and
// the counts as they stand, every throw so far counted in them.
struct RefreshPoint {
  std::int32_t roll_number = 0;
  std::int32_t repeat_count = 0;
  const StatsTable& stats;
  const RangeTestState& range;
};

// A test under way, between two throws: what RunTest holds beyond the program's own state.
struct TestInHand {
  DiceRoll dice;
  std::int32_t roll_number = 0;
  std::int16_t category = 0;
};

// The program object: the main window's state and every handler of it. The Qt view and the
// headless runner drive the same object; it talks to the machine only through Platform.
class Vardello {
 public:
  Vardello(Platform& platform, RandomSource& random);
  ~Vardello();
  Vardello(const Vardello&) = delete;
  Vardello& operator=(const Vardello&) = delete;

  MainForm& Form() { return form_; }
  PhotoForm& Photo() { return photo_; }
  RunSettings& Settings() { return settings_; }
  // The statistics of the running or last test, up to date with its every throw.
  StatsTable& Stats() {
    SettleStats(stats_);
    return stats_;
  }
  RangeExperiment& Range() { return range_; }
  DiceRoller& Roller() { return roller_; }

  // Start-up, the Load of the main window.
  void Form_Load();

  // Presses a button by its control name and index, as a click in the window would; returns
  // false when no such clickable control exists. Disabled or hidden buttons are not pressed.
  bool Click(std::string_view name, int index = -1);

  // Arms a test of the given kind, as its start button does.
  void StartTest(TestKind kind);

  // Click handlers.
  void Start_Click();
  void Test1_Click();
  void CmdStartRandDistTest_Click();
  void Pause_Click();
  void Stop_clk_Click();
  void Speed_Click(int index);
  void Repeat_Click(int index);
  void Help_Click();
  // The one-shot timer armed by the start buttons: the whole test runs inside it. Timer1 is
  // armed while it is enabled with an interval above 0 (at start-up it is enabled with
  // interval 0, which never fires); the handler disarms it first.
  void Timer1_Timer();

  // The run loop and its steps.
  void RunTest();
  // Goes on with a test from between two of its throws (a test saved by a checkpoint), to its
  // end and tear-down, as RunTest would have.
  void ContinueTest(const TestInHand& test);
  bool PaceRoll(const DiceRoll& dice, std::int32_t cur_index, std::int16_t category);
  void RefreshScoreboard(const DiceRoll& dice, std::int32_t cur_index, std::int16_t category);
  void ShowUpdateEach();
  // Makes the texts the latest refreshes left to be made. Any read or write of a control makes
  // them first by itself; this is for a reader that takes the texts in some other way.
  void MakeTexts() { form_.MakeTexts(); }
  // The line Text7 shows at full speed ("Update each 10000 rolls"); empty at a delay, where
  // Text7 is hidden.
  std::string UpdateEachLine() const;
  static std::string UpdateEachLineOf(std::int16_t update_exponent, std::int32_t roll_number);
  // The replayed throws ran out in the middle of a throw (the range test's queue fill takes
  // 5000 at once), so RunTest ended by ReplayExhausted: the window returns to idle as after a
  // Stop, the counts as the last refresh showed them, and replay_ran_out is set.
  void ReplayRanOutMidThrow();

  // The road the next test's throws take; the one place it is chosen. The fast road needs fair
  // dice drawn from the generator (a replayed list or loaded dice take the watched road), no
  // observer of every throw, and no one asking for the watched road.
  RoadChoice ChooseRoad() const;
  // Set to kWatched to make every throw the ordinary way even where the fast road could run
  // (to hold the two roads against each other, or to look at the watched one).
  ThrowRoad wanted_road = ThrowRoad::kFast;
  // Throws made since the program started, by the road that made them: kFast counts the
  // throws of the fast loop, kWatched every throw made one at a time.
  std::int64_t ThrowsMadeBy(ThrowRoad road) const {
    return road == ThrowRoad::kFast ? fast_throws_ : watched_throws_;
  }

  // An observer that needs every throw: called after every counted throw. Installing it takes
  // the watched road, where each throw costs several times what it costs on the fast one.
  // Something that only shows how far a test is should listen to the refresh points instead.
  std::function<void(const CountedThrow&)> throw_observer;
  // Set beside throw_observer, it keeps the fast road: the throws made there come to it in
  // batches, after each stretch and before anything else is let run, and only the throws of
  // the watched road go to throw_observer. Together the two see every throw once, in order.
  std::function<void(const ThrowBatch&)> throw_batch_observer;
  // Called after the counted throw whose number is `sample_at` (0: never); the observer sets
  // the next one. The batch means of the random throws read the counters there. Costs one
  // comparison per throw.
  std::function<void(std::int32_t)> sample_observer;
  std::int32_t sample_at = 0;
  // Called at the start of every scoreboard refresh with its throw number, when set (the tests
  // watch the refresh cadence through it; costs one test per refresh when not).
  std::function<void(std::int32_t)> refresh_observer;
  // Listens to every refresh point, after refresh_observer, with the counts as they stand
  // (a progress line, a replication reporting how far it is). A listener never changes the
  // road: the fast road refreshes at the same points as the watched one. Costs nothing per
  // throw.
  void AddRefreshListener(std::function<void(const RefreshPoint&)> listener);
  // Set when a replayed list of throws ran out before a throw of a test could start; that
  // test then ended as if Stop had been pressed after its last complete throw (StopRequested
  // is left true, as after a Stop). Cleared when a test starts.
  bool replay_ran_out = false;
  // Set to have `between_throws` called once, after the current throw is paced and before the
  // next one starts (costs one test per throw). The call may end the test there, as Stop
  // would: it returns true for that.
  bool between_throws_due = false;
  std::function<bool(const TestInHand&)> between_throws;
  // Set (with between_throws_due) when the run is to end: a pause between throws, or a pause
  // of the test, ends at once, so that the throw in hand ends and `between_throws` is called.
  bool end_wait_due = false;

 private:
  friend struct ProgramStateAccess;  // the checkpoints save and restore the cadence
  Platform* platform_;
  RandomSource* random_;
  MainForm form_;
  PhotoForm photo_;
  RunSettings settings_;
  StatsTable stats_;
  DiceRoller roller_;
  TipTexts tips_;
  RangeExperiment range_;
  // The full-speed cadence of the last paced throw, so the next one need not count again.
  struct Cadence {
    std::int32_t roll_number = -1;
    int largest = -1;
    int powers = 0;
    std::int64_t next_due = 0;  // the next throw number at which the cadence may refresh
  } cadence_;

  // Full-speed throws until the next refresh is due; see run_loop.cpp.
  bool QuietThrowsAhead(std::int32_t roll_number) const;
  bool ThrowQuietly(DiceRoll& dice, std::int32_t& roll_number, std::int16_t& category);
  void DeliverBatch(std::int32_t first_number, std::size_t size);
  std::vector<std::function<void(const RefreshPoint&)>> refresh_listeners_;
  // The batch of fast throws being made for throw_batch_observer (see fast_road.cpp).
  std::vector<std::int16_t> batch_cells_;
  std::vector<CountedThrow> batch_counted_;
  std::array<std::int16_t, 216> batch_map_numbers_{};
  std::int64_t fast_throws_ = 0;
  std::int64_t watched_throws_ = 0;
  // Quiet throws left before the events are let run again.
  int throws_until_events_ = 0;
  // The throw number of the latest refresh of the running (or last) test; -1 none yet.
  std::int32_t refreshed_throw_ = -1;

  // A refresh counts what the rules count at it and leaves the window's texts to be made from
  // what it saw, when someone reads them (see refresh.cpp): the line of the refresh cadence
  // and the scoreboard here, the range-test panel in the range experiment.
  struct UpdateEachShown {
    std::int32_t delay_ms = 0;
    std::int16_t update_exponent = 0;
    std::int32_t roll_number = 0;
  } update_each_;
  bool update_each_due_ = false;
  struct ScoreboardShown {
    StatsTable table;
    DiceRoll dice;
    std::int32_t roll_number = 0;
    std::int16_t category = 0;
    std::int32_t delay_ms = 0;
    std::int32_t repeat_count = 0;
  } scoreboard_;
  bool scoreboard_due_ = false;
  void MakeDueTexts();
  void MakeScoreboard();
  void WriteUpdateEach(std::int32_t delay_ms, std::int16_t update_exponent,
                       std::int32_t roll_number);

  void ArmTimer();
  void ReturnToIdle();
  void RunThrows(TestInHand test);
  bool BetweenThrows(const TestInHand& test);
  bool PauseCheck(const DiceRoll& dice, std::int32_t cur_index, std::int16_t category);
  void SetSpeedCaptions(std::string_view slower, std::string_view faster);
};

}  // namespace vardello
