// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/cadence.h"
#include "app/vardello.h"
#include "core/colors.h"
#include "core/number_text.h"
#include "rangetest/steady_throws.h"
#include "stats/cell_tally.h"
#include "stats/scoreboard.h"

namespace vardello {

namespace {

// The quiet random throws n + 1 to `until` of a Steady experiment, with the generator, the run
// without an Out and what a miss moves in the experiment held in registers. Out of line, so
// that the registers are the loop's own. Ends early after a throw that let events run
// (`events_ran`), or before one it cannot make: then gives that throw's cell (its number is
// n, its dice in `dice`) for the steady step, and otherwise -1. Keeps `roll_number` at the
// throw in hand wherever events may run.
[[gnu::noinline]] int ThrowSteadily(RandomSource& source, StatsTable& stats, RangeExperiment& range,
                                    DiceRoll& dice, std::int32_t& n, const std::int32_t until,
                                    std::int32_t& roll_number, bool& events_ran) {
  const std::uint64_t events = range.EventsLetRun();
  // Counted down, so that the loop needs no throw number: it is until - left.
  std::int32_t left = until - n;
  for (;;) {
    // The misses up to the next hit, with the copies in registers.
    RandomThrows thrower(source);
    CellTally tally(stats);
    SteadyThrows steady(range);
    // The throws stop at the last one wanted, or before the one due to move the queue's sums
    // to the front, which the steady step makes.
    const std::uint64_t* const start = steady.Where();
    const std::uint64_t* const stop = steady.Stop(left);
    SteadyThrows::Outcome outcome = SteadyThrows::kMiss;
    while (steady.Where() != stop) {
      const int cell = thrower.Roll().cell;
      outcome = steady.Throw(cell);
      if (outcome != SteadyThrows::kMiss) [[unlikely]] {
        break;
      }
      tally.Count(cell);
    }
    int cell = outcome == SteadyThrows::kHit ? steady.HitCell() : -1;
    const auto made = static_cast<std::int32_t>(steady.Where() - start);
    left -= made;
    if (outcome == SteadyThrows::kMiss && left > 0) {
      // Stopped before the throw that moves the sums: drawn here, made by the steady step.
      cell = thrower.Roll().cell;
      outcome = SteadyThrows::kUnmade;
      --left;
    }
    thrower.Done();
    const bool hit = outcome == SteadyThrows::kHit;
    const std::int32_t misses = made - (hit ? 1 : 0);
    steady.Done(misses, hit);
    // The latest miss is the newest throw of the queue, or the one before a hit.
    const int last_miss = misses > 0 ? steady.CellOfNewest(hit ? 1 : 0) : -1;
    tally.Done(last_miss);
    if (!hit) {
      // An unmade throw is the steady step's, and its number is n.
      const int last = outcome == SteadyThrows::kUnmade ? cell : last_miss;
      if (last >= 0) dice = DiceOfCell(last);
      n = until - left;
      roll_number = n;
      return outcome == SteadyThrows::kUnmade ? cell : -1;
    }
    // A hit may let events run: everything was written back, and is read again after.
    const std::int32_t k = until - left;
    roll_number = k;
    steady.FinishHit(k);
    TallyCell(stats, cell);
    if (range.EventsLetRun() != events) {
      dice = DiceOfCell(cell);
      events_ran = true;
      n = k;
      return -1;
    }
  }
}

}  // namespace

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
  std::int32_t throw_number = 0;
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

  RunThrows(TestInHand{dice, throw_number, category});
}

void Vardello::ContinueTest(const TestInHand& test) {
  replay_ran_out = false;
  RunThrows(test);
}

void Vardello::RunThrows(TestInHand test) {
  DiceRoll& dice = test.dice;
  std::int32_t& throw_number = test.throw_number;
  std::int16_t& category = test.category;
  const bool replay = random_->Replaying();
  const bool fast = ChooseRoad().road == ThrowRoad::kFast;
  // RepeatCount is read before every throw: the repeat buttons may move the end of the test.
  while (throw_number < settings_.RepeatCount) {
    if (fast && QuietThrowsAhead(throw_number)) {
      const std::int32_t before = throw_number;
      const bool stop = ThrowQuietly(dice, throw_number, category);
      fast_throws_ += throw_number - before;
      if (stop) break;
      if (between_throws_due && BetweenThrows(test)) break;
      continue;
    }
    if (replay && !settings_.SequentialMode && random_->ReplayAtEnd()) [[unlikely]] {
      // No throw left to replay: end as a Stop after the last complete throw would.
      replay_ran_out = true;
      settings_.StopRequested = true;
      break;
    }
    ++throw_number;
    ++watched_throws_;
    settings_.RollNumber = throw_number;
    roller_.RollDice(dice, throw_number, settings_.SequentialMode);
    const RangeThrowResult range = range_.ColorTest(dice, throw_number);
    // The range test found the throw's cell, which is all the classification needs.
    const Classification c = range.cell >= 0 ? ClassifyCell(range.cell) : ClassifyRoll(dice);
    category = c.primary;
    TallyThrow(stats_, c.primary, c.sub);
    if (throw_observer) [[unlikely]] {
      throw_observer(CountedThrow{throw_number, dice, c, range});
    }
    if (throw_number == sample_at) [[unlikely]] {
      sample_observer(throw_number);
    }
    if (PaceRoll(dice, throw_number, category)) break;
    if (between_throws_due && BetweenThrows(test)) break;
  }

  // A test cut short (Stop, or a replayed list that ran out) shows its last throw, which the
  // cadence of a full-speed test may not have shown.
  if (settings_.StopRequested && throw_number > 0 && refreshed_throw_ != throw_number) {
    RefreshScoreboard(dice, throw_number, category);
  }
  ReturnToIdle();
}

RoadChoice Vardello::ChooseRoad() const {
  if (wanted_road == ThrowRoad::kWatched)
    return {ThrowRoad::kWatched, "the watched road was asked for"};
  if (throw_observer) return {ThrowRoad::kWatched, "an observer needs every throw"};
  // The fast loop draws fair dice from the generator itself (or takes them from the 216).
  if (random_->Replaying()) return {ThrowRoad::kWatched, "the throws are replayed"};
  if (random_->Loaded() && !settings_.SequentialMode) {
    return {ThrowRoad::kWatched, "the dice are loaded"};
  }
  return {ThrowRoad::kFast, "nothing needs every throw"};
}

int Vardello::AddRefreshListener(std::function<void(const RefreshPoint&)> listener) {
  refresh_listeners_.emplace_back(next_listener_id_, std::move(listener));
  return next_listener_id_++;
}

void Vardello::RemoveRefreshListener(int id) {
  std::erase_if(refresh_listeners_, [id](const auto& entry) { return entry.first == id; });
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

// Between two refresh points of a full-speed test nothing is shown and nothing waits: a throw
// is the dice, the range experiment's step and the tally, and the events are let run as often
// as the platform asks. The pacing would decide the same for each of these throws: the
// cadence (see PaceRoll) refreshes none before its next multiple of a power of ten, nor any
// before the last ten throws.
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

bool Vardello::QuietThrowsAhead(std::int32_t throw_number) const {
  const RunSettings& s = settings_;
  return s.DelayMs < 10 && !s.Paused && !s.StopRequested && throw_number == cadence_.throw_number &&
         LargestPower(s.UpdateExponent) == cadence_.largest &&
         throw_number + 1 < cadence_.next_due && throw_number + 1 <= s.RepeatCount - 10 &&
         throw_number + 1 != sample_at;
}

// Makes the quiet throws ahead; returns the stop result of the last one made. It leaves early
// when the events it let run changed anything the pacing reads, after the pause check of that
// throw, as PaceRoll would have done.
bool Vardello::ThrowQuietly(DiceRoll& dice, std::int32_t& throw_number, std::int16_t& category) {
  RunSettings& s = settings_;
  const std::int32_t repeat_count = s.RepeatCount;
  const std::int32_t delay_ms = s.DelayMs;
  const std::int16_t update_exponent = s.UpdateExponent;
  const bool sequential = s.SequentialMode;
  // The throw at the sampling point is an ordinary one, where the sample observer is called.
  std::int64_t quiet_end = std::min<std::int64_t>(cadence_.next_due - 1, repeat_count - 10);
  if (sample_at > throw_number) quiet_end = std::min<std::int64_t>(quiet_end, sample_at - 1);
  const auto last = static_cast<std::int32_t>(quiet_end);
  const int stride = std::max(platform_->ThrowsPerEventCheck(), 1);
  std::int32_t n = throw_number;
  while (n < last) {
    // The throws up to the next event check (or the last quiet one).
    const std::int32_t begin = n;
    std::int32_t until = std::min<std::int32_t>(last, n + std::max(throws_until_events_, 1));
    const std::uint64_t range_events = range_.EventsLetRun();
    bool events_in_throw = false;
    // Counts throw n, of real dice in `dice` with the given cell; false when the experiment
    // let events run in it, where a click is seen at once. Only a throw with First or Second
    // can let them run.
    const auto count_throw = [&](auto steady, int cell) {
      RangeThrowResult range;
      if constexpr (steady) {
        range = range_.SteadyColorTest(dice, cell, n);
      } else {
        range = range_.ColorTestOfCell(dice, cell, n);
      }
      TallyCell(stats_, cell);
      if ((range.first || range.second || !steady) && range_.EventsLetRun() != range_events)
          [[unlikely]] {
        events_in_throw = true;
        return false;
      }
      return true;
    };
    // One quiet throw, as count_throw.
    const auto one_throw = [&](auto steady, auto from_sequence) {
      ++n;
      s.RollNumber = n;
      // Thrown or taken from the 216, these are real dice, so each throw has its cell.
      int cell = 0;
      if constexpr (from_sequence) {
        roller_.RollDice(dice, n, true);
        cell = CellOfRealDice(dice);
      } else {
        cell = roller_.RollRandomly(dice);
      }
      return count_throw(steady, cell);
    };
    // As the experiment stands after its own throws, it needs fewer checks, and the throws go
    // on to the next event check; otherwise one throw, and the next stretch asks again.
    if (!range_.Steady()) {
      if (sequential) {
        one_throw(std::false_type{}, std::true_type{});
      } else {
        one_throw(std::false_type{}, std::false_type{});
      }
    } else if (sequential) {
      while (n < until && one_throw(std::true_type{}, std::true_type{})) {
      }
    } else {
      bool go_on = true;
      while (go_on && n < until) {
        const int unmade = ThrowSteadily(roller_.Source(), stats_, range_, dice, n, until,
                                         s.RollNumber, events_in_throw);
        go_on = !events_in_throw && (unmade < 0 || count_throw(std::true_type{}, unmade));
      }
    }
    category = ClassifyCell(CellOfRealDice(dice)).primary;
    throws_until_events_ -= n - begin;
    if (!events_in_throw && throws_until_events_ > 0) continue;  // no event check due yet
    throws_until_events_ = stride;
    cadence_.throw_number = n;
    platform_->DoEvents();
    if (s.Paused || s.StopRequested || s.RepeatCount != repeat_count || s.DelayMs != delay_ms ||
        s.UpdateExponent != update_exponent || events_in_throw || between_throws_due) {
      throw_number = n;
      return PauseCheck(dice, n, category);
    }
  }
  cadence_.throw_number = n;
  throw_number = n;
  return false;
}

}  // namespace vardello
