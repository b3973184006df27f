// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <utility>
#include <vector>

#include "app/cadence.h"
#include "app/vardello.h"
#include "core/colors.h"
#include "core/number_text.h"
#include "stats/scoreboard.h"

namespace vardello {

// The start buttons only arm the one-shot timer: the test then runs inside its event, so the
// click returns at once and the window shows the disabled buttons before the first throw.
void Vardello::ArmTimer() {
  form_.Timer1.SetInterval(10);
  form_.Timer1.SetEnabled(true);
}

// The three start buttons: each disables the three ("Start 216 Test" itself first, as it
// always has), sets the two mode flags for its kind of test and arms the timer.
void Vardello::StartTest(TestKind kind) {
  if (kind == TestKind::Sequence216) form_.Test1.SetEnabled(false);
  for (Control* button : {&form_.Start, &form_.Test1, &form_.CmdStartRandDistTest}) {
    button->SetEnabled(false);
  }
  settings_.SequentialMode = kind == TestKind::Sequence216;
  settings_.DirectFeedMode = kind == TestKind::DirectFeed;
  ArmTimer();
}

void Vardello::Start_Click() { StartTest(TestKind::Random); }
void Vardello::Test1_Click() { StartTest(TestKind::Sequence216); }
void Vardello::CmdStartRandDistTest_Click() { StartTest(TestKind::DirectFeed); }

void Vardello::Timer1_Timer() {
  form_.Timer1.SetEnabled(false);
  RunTest();
}

void Vardello::Pause_Click() {
  if (settings_.Paused) {
    settings_.Paused = false;
    form_.Pause.SetCaption("Pause");
    form_.Vardello.SetBackColor(kRunningBackColor);
  } else {
    settings_.Paused = true;
    form_.Pause.SetCaption("Resume");
    form_.Vardello.SetBackColor(kPausedBackColor);
  }
  platform_->DoEvents();
}

// The running test sees the flag at its next pacing step and finishes the throw in hand.
void Vardello::Stop_clk_Click() {
  form_.Repeat(0).SetEnabled(true);
  form_.Repeat(1).SetEnabled(true);
  settings_.StopRequested = true;
}

void Vardello::RunTest() {
  DiceRoll dice;
  std::int32_t roll_number = 0;
  std::int16_t category = kNoCategory;
  replay_ran_out = false;

  settings_.StopRequested = false;
  settings_.Paused = false;

  // A varying number of clock reseeds, so that two tests started within one clock tick still
  // throw different dice. With none, the source goes on with its sequence.
  const std::int32_t reseeds = RoundToInt32(platform_->SecondsSinceMidnight()) % 100;
  for (std::int32_t k = 0; k < reseeds; ++k) random_->ReseedFromClock();

  ClearStats(stats_, form_);
  // Throw numbers start again at 1, so gaps measured from hits of an earlier test would be
  // meaningless.
  range_.BeginTest();

  form_.Vardello.SetBackColor(kRunningBackColor);
  form_.Pause.SetVisible(true);
  form_.Stop_clk.SetVisible(true);
  form_.Pause.SetCaption("Pause");
  refreshed_throw_ = -1;
  RefreshScoreboard(dice, 0, kNoCategory);

  if (settings_.SequentialMode) {
    // The 216 ordered throws, each once: the length of the test is not the user's to change.
    settings_.RepeatCount = 216;
    form_.Repeat(1).SetEnabled(false);
    form_.Repeat(0).SetEnabled(false);
  } else {
    form_.Repeat(0).SetEnabled(true);
    form_.Repeat(1).SetEnabled(true);
  }

  RunThrows(TestInHand{dice, roll_number, category});
}

void Vardello::ContinueTest(const TestInHand& test) {
  replay_ran_out = false;
  RunThrows(test);
}

void Vardello::RunThrows(TestInHand test) {
  DiceRoll& dice = test.dice;
  std::int32_t& roll_number = test.roll_number;
  std::int16_t& category = test.category;
  const bool replay = random_->Replaying();
  const bool fast = ChooseRoad().road == ThrowRoad::kFast;
  // RepeatCount is read before every throw: the repeat buttons may move the end of the test.
  while (roll_number < settings_.RepeatCount) {
    if (fast && QuietThrowsAhead(roll_number)) {
      const std::int32_t before = roll_number;
      const bool stop = ThrowQuietly(dice, roll_number, category);
      fast_throws_ += roll_number - before;
      if (stop) break;
      if (between_throws_due && BetweenThrows(test)) break;
      // A replay with no throw at hand for the fast loop (at its end, say) goes on below.
      if (roll_number != before) continue;
    }
    if (replay && !settings_.SequentialMode && random_->ReplayAtEnd()) [[unlikely]] {
      // No throw left to replay: end as a Stop after the last complete throw would.
      replay_ran_out = true;
      settings_.StopRequested = true;
      break;
    }
    ++roll_number;
    ++watched_throws_;
    settings_.RollNumber = roll_number;
    roller_.RollDice(dice, roll_number, settings_.SequentialMode);
    const RangeThrowResult range = range_.ColorTest(dice, roll_number);
    // The range test found the throw's cell, which is all the classification needs.
    const Classification c = range.cell >= 0 ? ClassifyCell(range.cell) : ClassifyRoll(dice);
    category = c.primary;
    TallyThrow(stats_, c.primary, c.sub);
    if (throw_observer) [[unlikely]] {
      throw_observer(CountedThrow{roll_number, dice, c, range});
    }
    if (roll_number == sample_at) [[unlikely]] {
      sample_observer(roll_number);
    }
    if (PaceRoll(dice, roll_number, category)) break;
    if (between_throws_due && BetweenThrows(test)) break;
  }

  // A test cut short (Stop, or a replayed list that ran out) shows its last throw, which the
  // cadence of a full-speed test may not have shown.
  if (settings_.StopRequested && roll_number > 0 && refreshed_throw_ != roll_number) {
    RefreshScoreboard(dice, roll_number, category);
  }
  ReturnToIdle();
}

RoadChoice Vardello::ChooseRoad() const {
  if (wanted_road == ThrowRoad::kWatched)
    return {ThrowRoad::kWatched, "the watched road was asked for"};
  if (throw_observer && !throw_batch_observer) {
    return {ThrowRoad::kWatched, "an observer needs every throw"};
  }
  // The fast loop draws fair dice from the generator itself, takes them from the 216, or
  // takes replayed throws read ahead.
  if (random_->Replaying() && !random_->ReplayReadsAhead()) {
    return {ThrowRoad::kWatched, "the replayed throws are read as they come"};
  }
  if (random_->Loaded() && !settings_.SequentialMode) {
    return {ThrowRoad::kWatched, "the dice are loaded"};
  }
  return {ThrowRoad::kFast, "nothing needs every throw"};
}

void Vardello::AddRefreshListener(std::function<void(const RefreshPoint&)> listener) {
  refresh_listeners_.push_back(std::move(listener));
}

void Vardello::ReplayRanOutMidThrow() {
  replay_ran_out = true;
  settings_.StopRequested = true;
  ReturnToIdle();
}

void Vardello::ReturnToIdle() {
  form_.Vardello.SetBackColor(kIdleBackColor);
  form_.Pause.SetVisible(false);
  form_.Stop_clk.SetVisible(false);
  form_.Start.SetEnabled(true);
  form_.Test1.SetEnabled(true);
  form_.CmdStartRandDistTest.SetEnabled(true);
  form_.Repeat(0).SetEnabled(true);
  form_.Repeat(1).SetEnabled(true);
  platform_->DoEvents();
}

// The runner's own step between two throws (a checkpoint taken there); it may end the test
// there, as Stop would.
bool Vardello::BetweenThrows(const TestInHand& test) {
  between_throws_due = false;
  if (between_throws && between_throws(test)) {
    Stop_clk_Click();
    return true;
  }
  return false;
}

}  // namespace vardello
