// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "core/cell_counts.h"
#include "core/dice.h"
#include "core/number_text.h"
#include "core/platform.h"
#include "core/roll_dice.h"
#include "form/form.h"
#include "map3d/map3d.h"
#include "rangetest/range_state.h"

namespace vardello {

// What the range experiment needs from the program around it. It reads two run settings by
// reference and presses the slower-speed button through a callback, so it includes nothing
// of the program object above it.
struct RangeTestContext {
  MainForm& form;
  Platform& platform;
  DiceRoller& roller;                        // for the queue fill, in random mode
  const bool& direct_feed_mode;              // DirectFeedMode of the run settings
  const std::int16_t& update_exponent;       // UpdateExponent of the run settings
  std::function<void()> press_slower_speed;  // the Click of Speed(0)
};

// What one ordinary ColorTest call counted, for logs.
struct RangeThrowResult {
  std::int16_t cell = -1;         // the 216-cell index; -1 for dice not all 1 to 6
  bool feed = false;              // the throw went to the direct random feed test
  std::int16_t map_number = 0;    // 1 to 36; 0 for a feed throw
  std::int16_t range_number = 0;  // 1 to 38; 0 for a feed throw
  bool first = false;             // First tallied (after a counted tie is resolved)
  bool second = false;            // Second tallied
  bool hit = false;
};

// The range mapping experiment in three pieces over one plain state:
// - the per-throw state machine, ColorTest (and Reset), which moves the queue, tests the pools
//   and counts, all in numbers (color_pools.cpp, direct_feed.cpp);
// - the display, DisplayColorTest, which makes every text of the range-test panel from the
//   state at a refresh (range_display.cpp, most_worst_pop.cpp);
// - the buttons of the panel (range_buttons.cpp, most_worst_pop.cpp).
class RangeExperiment {
 public:
  explicit RangeExperiment(RangeTestContext context);
  ~RangeExperiment();
  RangeExperiment(const RangeExperiment&) = delete;
  RangeExperiment& operator=(const RangeExperiment&) = delete;

  // The state with every throw counted in it: the counts a steady throw leaves for later are
  // added first.
  RangeTestState& State() {
    SettleCounts();
    state_.Queue.CountRepeats();
    // The caller may write the counts.
    range_total_known_ = false;
    return state_;
  }
  ThreeDiceMap& Map() { return map_; }
  // The misses of the steady loop by cell, which count as throws everywhere: only ever more.
  const CellCounts& SteadyMisses() const { return steady_misses_; }

  // Called with each throw the queue fill draws (a full queue's worth, at the first throw of
  // a test and after a reset), in order, within the step of the throw that fills (the
  // runner's log writes them after that throw's row).
  std::function<void(const DiceRoll&)> fill_observer;

  // One throw of a test.
  RangeThrowResult ColorTest(const DiceRoll& dice, std::int32_t cur_index) {
    const int cell = CellOf(dice);
    return Step(dice, cell, cell >= 0, cur_index);
  }
  // The same for a throw of real dice whose cell the caller knows.
  RangeThrowResult ColorTestOfCell(const DiceRoll& dice, int cell, std::int32_t cur_index) {
    return Step(dice, cell, true, cur_index);
  }
  // Whether the experiment stands as its own ordinary throws leave it: set up, every run
  // inside the queue, the divider 37, the map built, the boxes every throw writes
  // written. Its throws keep it so; only a click (or a test writing the state) can change it.
  bool Steady() const;
  // ColorTestOfCell on a Steady experiment, which can skip what it would only find again
  // (see SteadyThrows, steady_throws.h).
  RangeThrowResult SteadyColorTest(const DiceRoll& dice, int cell, std::int32_t cur_index);
  // "Reset Range Tests": the queue and the scalar state start afresh at the next throw.
  void Reset();
  // A test starts: throw numbers restart at 1, so gaps to hits of an earlier test are dropped.
  void BeginTest();
  // How many times the experiment has let window events run (a click may have changed a run
  // setting there).
  std::uint64_t EventsLetRun() const { return events_let_run_; }

  // The whole range-test display; called at the end of every scoreboard refresh. It counts the
  // worst numbers and makes the Most Worst look at once; the texts of the panel are made from
  // what it saw when a control of the window is next read or written.
  void DisplayColorTest(const DiceRoll& dice, std::int32_t cur_index);
  // The text a box of the hits panel shows now.
  void HitsText(int slot, NumberText& out) const;

  // The bare First and Second tests of the direct random feed test on the pool sums of one
  // throw; ColorTest calls it for every throw of such a test.
  // Gives the events it tallied.
  RangeThrowResult RandDistTest(std::int32_t index, std::int32_t pool1, std::int32_t pool2,
                                std::int16_t divider, bool counting_ties, bool tie_breaker);

  // The colour after `color`: 1 to 2, 2 to 3, 3 (or anything above, or 0) to 1.
  static std::int16_t BumpColor(std::int16_t color) {
    return static_cast<std::int16_t>(color >= 3 || color < 0 ? 1 : color + 1);
  }

  void Command1_Click();
  void CmdQueueSize_Click(int index);
  void Cmd216DisplayMode_Click(int index);
  void Cmd216DisplayMode2_Click(int index);
  void Cmd216DisplayMode3_Click(int index);
  void CmdShowPercent_Click(int index);
  void CmdStartMostWorstBeginTest_Click();

 private:
  RangeThrowResult Step(const DiceRoll& dice, int real_cell, bool real_dice,
                        std::int32_t cur_index);
  void LetEventsRun();
  void Initialise();
  RangeThrowResult HitLogic(std::int32_t cur_index, std::int16_t cell, std::int32_t pool1,
                            std::int32_t pool2, bool first, bool second);
  // HitLogic's body, made into HitLogic and into FinishSteadyHit alike: the steady road's hit
  // then takes the result in registers rather than through a call and the stack.
  RangeThrowResult HitLogicBody(std::int32_t cur_index, std::int16_t cell, std::int32_t pool1,
                                std::int32_t pool2, bool first, bool second);
  // Counts an ordinary throw with the given map index (0 to 35) in the map and as its range
  // number: its map number, or 37 or 38 as the hit logic left in `result`; gives the result
  // with both numbers.
  RangeThrowResult CountNumbers(RangeThrowResult result, std::int16_t map_index);
  // The rest of a Steady throw with First or Second once the queue has taken it and the
  // colour has drifted: its pools tested, the hit logic and the counts.
  RangeThrowResult FinishSteadyHit(std::int16_t cell, std::int32_t pool1, std::int32_t pool2,
                                   bool first, bool second, std::int32_t cur_index);
  std::int16_t LookUpMapIndex(const DiceRoll& dice, bool real_dice, std::int16_t cell);
  // Counts one more in a counter box of the hits panel.
  void RaiseTextCounter(int slot) {
    HitsSlotValue& value = state_.HitsPanel[static_cast<std::size_t>(slot)];
    if (value.form != HitsSlotValue::kInteger) [[unlikely]] {
      RaiseTextCounterFromText(slot);
      return;
    }
    std::int64_t count = value.integer;
    if (count < std::numeric_limits<std::int64_t>::max()) ++count;
    value = HitsSlotValue::Integer(count);
  }
  void RaiseTextCounterFromText(int slot);
  // Adds the throws counted by cell alone to the cell, map and range counts.
  void SettleCounts();
  // The sum of Range38Counts: every ordinary throw counted since the window opened.
  std::int64_t RangeNumbersCounted() const;
  // The number a box of the hits panel shows.
  double NumberIn(int slot) const {
    const HitsSlotValue& value = state_.HitsPanel[static_cast<std::size_t>(slot)];
    // A whole number of up to 15 digits reads back exactly from its text.
    constexpr std::int64_t kExact = 999999999999999;
    if (value.form == HitsSlotValue::kInteger && value.integer <= kExact &&
        value.integer >= -kExact) [[likely]] {
      return static_cast<double>(value.integer);
    }
    return NumberInText(slot);
  }
  double NumberInText(int slot) const;

  // What a refresh saw that the texts of the panel are made from.
  template <int N>
  struct BlockShown {
    std::array<std::int64_t, N> counts{};  // of the numbers 1 to N
    double throws = 0;                     // what the shares divide by
    std::int16_t measure = 0;              // RangeMeasure
    std::array<WorstStat, N> records{};    // before the refresh counted; for measure 2 only
  };
  struct PanelShown {
    DiceRoll dice;
    char separator = '.';
    bool initialised = false;
    EveryThrowSlots every_throw{};
    HitsPanelValues hits{};
    std::array<std::int64_t, kGapBins + 1> delta_histogram{};
    std::int64_t worst_delta = 0;
    std::array<std::array<std::int64_t, 3>, 216> cells{};
    double cell_throws = 0;
    std::int16_t grid_source = 0;
    std::int16_t grid_measure = 0;
    std::int16_t grid_roll_set = 0;
    BlockShown<38> range38;
    BlockShown<36> map36;
  };
  // Makes the texts of the latest refresh, if they are due.
  void MakeDueTexts();
  void HitsText(const PanelShown& shown, int slot, NumberText& out) const;
  void DisplayGrid(const PanelShown& shown);
  template <int N>
  void DisplayCounterBlock(const BlockShown<N>& shown, const ControlArray& count_boxes,
                           const ControlArray& deviation_boxes, char separator);
  // The deviation of each number from its share, and the worst of them counted in its record
  // (the lowest number furthest from its share; 0 when every share is exact).
  static int CountWorst(double throws, int numbers, const std::int64_t* counts, WorstStat* records);
  void MostWorstPopLook(int worst, std::int32_t cur_index);

  friend struct ProgramStateAccess;  // the checkpoints save and restore the state
  friend class SteadyThrows;
  RangeTestContext context_;
  EventPump pump_;
  RangeTestState state_;
  ThreeDiceMap map_;
  std::uint64_t events_let_run_ = 0;
  // The misses of the steady loop, by cell, and those of them already in the counts of the
  // state: each counts in its cell, and as its map number in both the map and the range counts
  // (the map is built, and never changes once built). A steady miss costs one count instead of
  // three, and the statistics table takes its throws from the same count (SteadyMisses).
  CellCounts steady_misses_;
  CellCountsTaken misses_taken_;
  std::int64_t unsettled_throws_ = 0;  // the misses not yet taken
  // The sum of Range38Counts, kept as the throws count in it, so that a hit need not add up
  // 38 numbers; summed afresh after anyone outside was given the state to write.
  mutable std::int64_t range_total_ = 0;
  mutable bool range_total_known_ = false;
  // Two of what the refreshes saw: the one whose texts are due, and the one the next refresh
  // fills (the events of a refresh may need the texts of the one before).
  std::array<PanelShown, 2> shown_{};
  int due_shown_ = 0;
  bool texts_due_ = false;
};

namespace range_detail {
// Sets TieBreaker, and the box every throw writes with it beside CountingTies.
inline void SetTieBreaker(RangeTestState& s, bool tie_breaker) {
  s.TieBreaker = tie_breaker;
  s.every_throw.tie_state =
      static_cast<std::int8_t>((tie_breaker ? 2 : 0) + (s.CountingTies ? 1 : 0));
}
// Writes an integer into a box of the hits panel; only the fields an integer reads.
inline void SetInteger(HitsSlotValue& slot, std::int64_t value) {
  slot.form = HitsSlotValue::kInteger;
  slot.integer = value;
}
}  // namespace range_detail

inline RangeThrowResult RangeExperiment::Step(const DiceRoll& dice, int real_cell, bool real_dice,
                                              std::int32_t cur_index) {
  using range_detail::SetInteger;
  RangeTestState& s = state_;
  if (!s.QueueSetUp()) [[unlikely]] {
    Initialise();
  }

  // The newest throw goes to the end of the queue, the oldest drops out.
  s.Queue.Push(dice);

  // A throw with a die outside 1 to 6 has no cell: it counts in cell 0, after the events
  // have run once.
  std::int16_t cell = static_cast<std::int16_t>(real_cell);
  if (!real_dice) [[unlikely]] {
    LetEventsRun();
    cell = 0;
  }
  ++s.CellCounts[static_cast<std::size_t>(cell)][kCellAll];

  s.every_throw.loops = s.Divider;
  if (s.StartIndex < 1) s.StartIndex = s.Divider;
  if (s.StartIndex > s.HighestStartIndex) [[unlikely]] {
    s.HighestStartIndex = s.StartIndex;
    SetInteger(s.HitsPanel[kSlotHighestStartIndex], s.HighestStartIndex);
  }
  s.every_throw.start_index = s.StartIndex;

  // The colour drifts before the pools are summed, so a drifted colour feeds both pools of
  // this very throw. The newest ExtendedAreaSize throws are left out of the drift, and the
  // newest throw is in neither pool.
  const int size = s.QueueSize;
  const int drift_end = size - s.ExtendedAreaSize;
  const int start = s.StartIndex;
  std::int32_t pool1 = 0;
  std::int32_t pool2 = 0;
  if (s.Queue.Holds(size) && static_cast<unsigned>(drift_end) <= static_cast<unsigned>(size) &&
      static_cast<unsigned>(start - 1) < static_cast<unsigned>(size) &&
      static_cast<unsigned>(s.CurrentColor) <= 3) [[likely]] {
    // Every run lies inside the queue: read the running sums at its ends.
    const std::uint64_t* sums = s.Queue.RunningSums(size);
    if (RollQueue::DieSum(sums[drift_end] - sums[0], s.CurrentColor) % 13 == 0) {
      s.CurrentColor = BumpColor(s.CurrentColor);
    }
    const std::uint64_t pools = sums[size - 1] - sums[start - 1];
    pool1 = RollQueue::DieSum(pools, s.CurrentColor);
    pool2 = RollQueue::DieSum(pools, BumpColor(s.CurrentColor));
  } else {
    // A queue just cleared by a reset clicked within this throw, or any other odd state:
    // runs outside the queue sum to nothing.
    if (s.Queue.Sum(s.CurrentColor, 1, drift_end, size) % 13 == 0) {
      s.CurrentColor = BumpColor(s.CurrentColor);
    }
    pool1 = s.Queue.Sum(s.CurrentColor, start, size - 1, size);
    pool2 = s.Queue.Sum(BumpColor(s.CurrentColor), start, size - 1, size);
  }
  bool first = false;
  bool second = false;
  if (s.Divider == 37 && pool1 >= 0 && pool2 >= 0) [[likely]] {
    // The divider the table always uses, as a constant, on sums of dice: no division.
    // A remainder of 1 (or 2) is a multiple of 37 less 1 (or 2); a pool below that wraps to
    // a number that is no multiple of 37.
    first = (static_cast<std::uint32_t>(pool1) - 1u) % 37u == 0u;
    second = (static_cast<std::uint32_t>(pool2) - 2u) % 37u == 0u;
  } else if (s.Divider != 0) {
    first = pool1 % s.Divider == 1;
    second = pool2 % s.Divider == 2;
  }

  // Set from this throw's pool 1 before a tie is resolved with it.
  range_detail::SetTieBreaker(s, pool1 % 2 == 0);

  if (context_.direct_feed_mode) {
    s.every_throw.written |= kThrowSlotsOfFeed;
    RangeThrowResult fed =
        RandDistTest(cur_index, pool1, pool2, s.Divider, s.CountingTies, s.TieBreaker);
    fed.cell = static_cast<std::int16_t>(real_dice ? cell : -1);
    return fed;
  }

  ++s.ThrowsSinceReset;
  RangeThrowResult result;
  if (!(first | second)) [[likely]] {
    // A miss. After a throw with First or Second the first miss shrinks the newest area left
    // out of the drift; later misses shrink it every second throw.
    if (s.ShrinkPending) {
      s.ShrinkPending = false;
      s.ExtendedAreaSize =
          std::max(static_cast<std::int16_t>(s.ExtendedAreaSize - 1), kSmallestExtendedArea);
    } else if (s.StartIndex > 1) {
      s.ShrinkPending = true;
    } else {
      s.StartIndex = s.Divider;
    }
  } else {
    result = HitLogic(cur_index, cell, pool1, pool2, first, second);
  }
  s.every_throw.extended_area_size = s.ExtendedAreaSize;
  s.every_throw.written = kThrowSlotsAll;

  // The map number of the throw; a throw the map does not know counts as map number 1.
  std::int16_t map_index = 0;
  if (real_dice && map_.MapBuilt()) [[likely]] {
    map_index = map_.MapIndexOfCell(static_cast<std::size_t>(cell));
  } else {
    map_index = LookUpMapIndex(dice, real_dice, cell);
  }
  result.cell = static_cast<std::int16_t>(real_dice ? cell : -1);
  return CountNumbers(result, map_index);
}

inline RangeThrowResult RangeExperiment::CountNumbers(RangeThrowResult result,
                                                      std::int16_t map_index) {
  RangeTestState& s = state_;
  const auto map_number = static_cast<std::int16_t>(map_index + 1);
  // A throw without First or Second counts as its map number.
  const std::int16_t range_number = result.range_number < 37 ? map_number : result.range_number;
  ++s.MapIndexCounts[static_cast<std::size_t>(map_number)];
  ++s.Range38Counts[static_cast<std::size_t>(range_number)];
  ++range_total_;
  result.map_number = map_number;
  result.range_number = range_number;
  return result;
}

}  // namespace vardello
