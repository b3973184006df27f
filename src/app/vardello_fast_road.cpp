// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fast road of a full-speed test: the throws between two refresh points made in loops of
// their own, which leave the program as the watched road (RunThrows, one throw at a time)
// would. The rules they follow are stated in RangeExperiment::Step and TallyThrow; the kernels
// here are SteadyThrows (rangetest/steady_throws.h) and CellTally (stats/cell_tally.h).

#include <algorithm>
#include <type_traits>
#include <vector>

#include "app/cadence.h"
#include "app/vardello.h"
#include "rangetest/steady_throws.h"
#include "stats/cell_tally.h"

namespace vardello {

namespace {

// The quiet throws n + 1 to `until` of a Steady experiment, with the dice thrower, the run
// without an Out and what a miss moves in the experiment held in registers. Out of line, so
// that the registers are the loop's own. A hit with First or Second alone is finished in a
// rare branch that keeps them. Ends early after a throw with both, which may let events run
// (`events_ran`), or before a throw it cannot make: then gives that throw's cell (its number
// is n, its dice in `dice`) for the steady step, and otherwise -1. Keeps `roll_number` at the
// throw in hand wherever events may run. Set at the start of a cache line, so that where its
// loop falls against the lines does not move with the code around it (it was worth some 2%).
//
// The dice come from `dice_source` (a small handle, passed in registers), whose Begin() gives a
// thrower held in registers (Roll().cell, then Done() to write it back); each throw made is
// handed to `sink`: a miss by its cell alone to the Out of its Begin(), held in registers for a
// run of misses (Miss, then Done()), a hit with what the range test made of it (Hit). A throw
// left unmade is the caller's, and so is telling the sink of it.
template <class DiceSource, class Sink>
[[gnu::noinline, gnu::aligned(64)]] int ThrowSteadily(DiceSource dice_source, Sink& sink,
                                                      StatsTable& stats, RangeExperiment& range,
                                                      DiceRoll& dice, std::int32_t& n,
                                                      const std::int32_t until,
                                                      std::int32_t& roll_number, bool& events_ran) {
  auto thrower = dice_source.Begin();
  auto out = sink.Begin();
  CellTally tally(stats);
  SteadyThrows steady(range);
  // The throws stop at the last one wanted, or before the one due to move the queue's sums
  // to the front, which the steady step makes.
  const std::uint64_t* const start = steady.Where();
  const std::uint64_t* const stop = steady.Stop(until - n);
  bool both = false;
  int cell = -1;
  while (steady.Where() != stop) {
    cell = thrower.Roll().cell;
    if (steady.Throw(cell) != SteadyThrows::kMiss) [[unlikely]] {
      if (steady.HitMayLetEventsRun()) {
        both = true;
        break;
      }
      const std::int32_t k = n + static_cast<std::int32_t>(steady.Where() - start);
      out.Done();
      sink.Hit(k, steady.FinishHitInPlace(k));
      out = sink.Begin();
      tally.Count(cell);
      continue;
    }
    // One count for the range experiment and the table.
    steady.CountMiss(cell);
    tally.MoveRun(cell);
    out.Miss(cell);
  }
  const auto made = static_cast<std::int32_t>(steady.Where() - start);
  std::int32_t left = until - n - made;
  int unmade = -1;
  if (!both && left > 0) {
    // Stopped before the throw that moves the sums: drawn here, made by the steady step.
    unmade = thrower.Roll().cell;
    --left;
  }
  thrower.Done();
  out.Done();
  steady.Done(both);
  // The latest throw counted is the newest of the queue, or the one before a hit in hand.
  const int last_counted = made > (both ? 1 : 0) ? steady.CellOfNewest(both ? 1 : 0) : -1;
  tally.Done(last_counted);
  n = until - left;
  roll_number = n;
  if (!both) {
    // An unmade throw is the steady step's, and its number is n.
    const int last = unmade >= 0 ? unmade : last_counted;
    if (last >= 0) dice = DiceOfCell(last);
    return unmade;
  }
  // A hit that may let events run, with everything written back; the events it let run end
  // the throws here.
  const std::uint64_t events = range.EventsLetRun();
  sink.Hit(n, steady.FinishHit(n));
  TallyCell(stats, cell);
  dice = DiceOfCell(cell);
  events_ran = range.EventsLetRun() != events;
  return -1;
}

// Replayed dice, from the cells a replay read ahead: `next` is the next, and moves on with
// each throw made.
struct ReplayedDice {
  const std::int16_t** next;
  struct Thrower {
    struct Throw {
      int cell;
    };
    const std::int16_t** home;
    const std::int16_t* at;
    [[gnu::always_inline]] Throw Roll() { return {*at++}; }
    void Done() { *home = at; }
  };
  Thrower Begin() { return {next, *next}; }
};

// The generator's fair dice, drawn as RollRandomly draws them.
struct GeneratorDice {
  RandomSource& source;
  RandomThrows Begin() { return RandomThrows(source); }
};

// A sink that keeps nothing: the plain run's throws are counted and forgotten.
struct NoThrowSink {
  struct Out {
    void Miss(int /*cell*/) {}
    void Done() {}
  };
  Out Begin() { return {}; }
  void Hit(std::int32_t /*roll_number*/, const RangeThrowResult& /*range*/) {}
};

// Keeps each throw for the batch observer, a miss by its cell (see ThrowBatch); the misses'
// end of the batch is kept in a register while they are made.
struct BatchSink {
  std::int16_t* at;
  std::vector<CountedThrow>* counted;

  struct Out {
    BatchSink* sink;
    std::int16_t* at;
    [[gnu::always_inline]] void Miss(int cell) { *at++ = static_cast<std::int16_t>(cell); }
    void Done() { sink->at = at; }
  };
  Out Begin() { return Out{this, at}; }
  void Hit(std::int32_t roll_number, const RangeThrowResult& range) {
    Count(CountedThrow{roll_number, DiceOfCell(range.cell), ClassifyCell(range.cell), range});
  }
  void Count(const CountedThrow& throw_made) {
    *at++ = ThrowBatch::kCounted;
    counted->push_back(throw_made);
  }
};

// The throws a batch holds at most: its cells stay in the nearer caches.
constexpr std::int32_t kBatchThrows = 1 << 14;

}  // namespace

// Between two refresh points of a full-speed test nothing is shown and nothing waits: a throw
// is the dice, the range experiment's step and the tally, and the events are let run as often
// as the platform asks. The pacing would decide the same for each of these throws: the
// cadence (see PaceRoll) refreshes none before its next multiple of a power of ten, nor any
// before the last ten throws.
bool Vardello::QuietThrowsAhead(std::int32_t roll_number) const {
  const RunSettings& s = settings_;
  return s.DelayMs < 10 && !s.Paused && !s.StopRequested && roll_number == cadence_.roll_number &&
         LargestPower(s.UpdateExponent) == cadence_.largest &&
         roll_number + 1 < cadence_.next_due && roll_number + 1 <= s.RepeatCount - 10 &&
         roll_number + 1 != sample_at;
}

// Makes the quiet throws ahead; returns the stop result of the last one made. It leaves early
// when the events it let run changed anything the pacing reads, after the pause check of that
// throw, as PaceRoll would have done.
bool Vardello::ThrowQuietly(DiceRoll& dice, std::int32_t& roll_number, std::int16_t& category) {
  RunSettings& s = settings_;
  const std::int32_t repeat_count = s.RepeatCount;
  const std::int32_t delay_ms = s.DelayMs;
  const std::int16_t update_exponent = s.UpdateExponent;
  const bool sequential = s.SequentialMode;
  // Replayed throws are made from the cells the source reads ahead.
  const bool replay = random_->Replaying() && !sequential;
  // The throw at the sampling point is an ordinary one, where the sample observer is called.
  std::int64_t quiet_end = std::min<std::int64_t>(cadence_.next_due - 1, repeat_count - 10);
  if (sample_at > roll_number) quiet_end = std::min<std::int64_t>(quiet_end, sample_at - 1);
  const auto last = static_cast<std::int32_t>(quiet_end);
  const int stride = std::max(platform_->ThrowsPerEventCheck(), 1);
  const bool batching = static_cast<bool>(throw_batch_observer);
  if (batching) batch_cells_.resize(kBatchThrows);
  BatchSink batch{batch_cells_.data(), &batch_counted_};
  std::int32_t n = roll_number;
  while (n < last) {
    // The throws up to the next event check (or the last quiet one), and no more than a batch
    // holds.
    const std::int32_t begin = n;
    std::int32_t until = std::min<std::int32_t>(last, n + std::max(throws_until_events_, 1));
    if (batching) {
      until = std::min(until, n + kBatchThrows);
      batch.at = batch_cells_.data();
      batch_counted_.clear();
    }
    if (replay) {
      // No more throws than are at hand; with none (the end, or dice that are no cell) the
      // watched road makes the next.
      const std::size_t at_hand = random_->ReplayCellsAhead(static_cast<std::size_t>(until - n));
      if (at_hand == 0) break;
      until = static_cast<std::int32_t>(
          std::min<std::int64_t>(until, n + static_cast<std::int64_t>(at_hand)));
    }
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
      if (batching) batch.Count(CountedThrow{n, dice, ClassifyCell(cell), range});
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
      } else if (replay) {
        roller_.RollDice(dice, n, false);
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
      if (batching) {
        // The misses count by the map as it stands before any events run in the stretch; the
        // throws after those events end it.
        ThreeDiceMap& map = range_.Map();
        for (std::size_t cell = 0; cell < batch_map_numbers_.size(); ++cell) {
          batch_map_numbers_[cell] = static_cast<std::int16_t>(map.MapIndexOfCell(cell) + 1);
        }
      }
      bool go_on = true;
      while (go_on && n < until) {
        int unmade = -1;
        if (replay) {
          const std::int16_t* const start = random_->ReplayCells();
          const std::int16_t* next = start;
          ReplayedDice replayed{&next};
          if (batching) {
            unmade = ThrowSteadily(replayed, batch, stats_, range_, dice, n, until, s.RollNumber,
                                   events_in_throw);
          } else {
            NoThrowSink no_sink;
            unmade = ThrowSteadily(replayed, no_sink, stats_, range_, dice, n, until, s.RollNumber,
                                   events_in_throw);
          }
          random_->UseReplayCells(static_cast<std::size_t>(next - start));
        } else if (batching) {
          GeneratorDice generator{roller_.Source()};
          unmade = ThrowSteadily(generator, batch, stats_, range_, dice, n, until, s.RollNumber,
                                 events_in_throw);
        } else {
          GeneratorDice generator{roller_.Source()};
          NoThrowSink no_sink;
          unmade = ThrowSteadily(generator, no_sink, stats_, range_, dice, n, until, s.RollNumber,
                                 events_in_throw);
        }
        go_on = !events_in_throw && (unmade < 0 || count_throw(std::true_type{}, unmade));
      }
    }
    if (batching) DeliverBatch(begin, static_cast<std::size_t>(batch.at - batch_cells_.data()));
    category = ClassifyCell(CellOfRealDice(dice)).primary;
    throws_until_events_ -= n - begin;
    // No event check due yet; a batch observer may have stopped the test, which ends with
    // the batch in hand.
    if (!events_in_throw && throws_until_events_ > 0 && !s.StopRequested) continue;
    throws_until_events_ = stride;
    cadence_.roll_number = n;
    platform_->DoEvents();
    if (s.Paused || s.StopRequested || s.RepeatCount != repeat_count || s.DelayMs != delay_ms ||
        s.UpdateExponent != update_exponent || events_in_throw || between_throws_due) {
      roll_number = n;
      return PauseCheck(dice, n, category);
    }
  }
  cadence_.roll_number = n;
  roll_number = n;
  return false;
}

// Hands the batch of fast throws numbered `first_number` + 1 on to its observer.
void Vardello::DeliverBatch(std::int32_t first_number, std::size_t size) {
  if (size == 0) return;
  ThrowBatch out;
  out.first_number = first_number + 1;
  out.cells = batch_cells_.data();
  out.size = size;
  out.counted = batch_counted_.data();
  out.counted_size = batch_counted_.size();
  out.map_numbers = &batch_map_numbers_;
  throw_batch_observer(out);
}

CountedThrow CountedMiss(std::int32_t roll_number, int cell, std::int16_t map_number) {
  CountedThrow miss;
  miss.roll_number = roll_number;
  miss.dice = DiceOfCell(cell);
  miss.category = ClassifyCell(cell);
  miss.range.cell = static_cast<std::int16_t>(cell);
  miss.range.map_number = map_number;
  miss.range.range_number = map_number;
  return miss;
}

}  // namespace vardello
