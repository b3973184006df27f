// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The per-throw engine of the range experiment, the parts that run seldom: setting up the
// queue, the reset, the hit logic and the map lookup of the first throw. The throw itself is
// ColorTest in range_experiment.h.

#include "rangetest/range_experiment.h"

#include <cstddef>
#include <limits>
#include <utility>

#include "core/number_text.h"

namespace vardello {

RangeExperiment::RangeExperiment(RangeTestContext context)
    : context_(std::move(context)),
      // The platform outlives the experiment; the counter lives as long as the experiment,
      // which owns the pump.
      pump_([platform = &context_.platform, events = &events_let_run_] {
        ++*events;
        platform->DoEvents();
      }) {
  context_.form.AddTextMaker(this, [this] { MakeDueTexts(); });
}

RangeExperiment::~RangeExperiment() { context_.form.RemoveTextMaker(this); }

bool RangeExperiment::Steady() const {
  const RangeTestState& s = state_;
  // What ColorTest would otherwise check or write on every throw; a steady experiment's own
  // throws change none of it (the start index stays above 1, the colour within 1 to 3, the
  // area left out of the drift within 17 to 51).
  return s.QueueSetUp() && s.QueueSize <= kLargestQueueSize && s.Queue.Holds(s.QueueSize) &&
         s.Divider == 37 && s.StartIndex > 1 && s.StartIndex < s.QueueSize &&
         s.StartIndex <= s.HighestStartIndex && s.CurrentColor >= 1 && s.CurrentColor <= 3 &&
         s.ExtendedAreaSize >= kSmallestExtendedArea &&
         s.ExtendedAreaSize <= kLargestExtendedArea && !context_.direct_feed_mode &&
         map_.MapBuilt() && s.every_throw.written == kThrowSlotsAll &&
         s.every_throw.loops == s.Divider && s.every_throw.start_index == s.StartIndex;
}

void RangeExperiment::LetEventsRun() {
  ++events_let_run_;
  context_.platform.DoEvents();
}

void RangeExperiment::BeginTest() {
  // Throw numbers start again at 1: a gap to a hit of an earlier test would mean nothing.
  state_.LastHitIndex = 0;
  state_.FeedLastHitIndex = 0;
}

void RangeExperiment::Reset() {
  RangeTestState& s = state_;
  s.Queue.Clear();
  s.QueueSize = 0;
  s.CurrentColor = 0;
  s.StartIndex = 0;
  s.HighestStartIndex = 0;
  s.ExtendedAreaSize = 0;
  s.Divider = 37;
  s.HitCount = 0;
  s.LastHitIndex = 0;
  s.DeltaSum = 0;
  s.ShrinkPending = false;
  s.TieBreaker = false;
}

void RangeExperiment::Initialise() {
  RangeTestState& s = state_;
  // The user may type anything into the size box: keep the size within what the queue holds.
  // The box is read before the fill here, where the table read it after; the fill lets no
  // events run, so nothing can change it in between.
  double size =
      ReadNumber(context_.form.Hits(kSlotQueueSize).Text(), context_.form.decimal_separator);
  if (!(size >= kSmallestQueueSize)) size = kSmallestQueueSize;
  if (size > kLargestQueueSize) size = kLargestQueueSize;
  const std::int16_t queue_size = RoundToInt16(size);
  static_assert(kQueueSetUpFrom <= kSmallestQueueSize);

  // The queue starts full of fresh random throws: always a full queue's worth of them, so
  // that the dice thrown afterwards do not depend on the size. Only the first `queue_size`
  // are ever read.
  s.Queue.Clear();
  DiceRoll fill;
  // Drawn dice take three draws a throw, fair or loaded: the throws no one reads or logs are
  // passed over in the generator at once.
  RandomSource& source = context_.roller.Source();
  const bool skip_unread = !fill_observer && !source.Replaying();
  const std::int32_t rolled = skip_unread ? queue_size : RollQueue::kCapacity;
  for (std::int32_t n = 1; n <= rolled; ++n) {
    context_.roller.RollDice(fill, n, false);
    if (fill_observer) fill_observer(fill);
    if (n <= queue_size) s.Queue.Push(fill);
  }
  if (skip_unread) source.SkipDraws(3 * static_cast<std::uint64_t>(RollQueue::kCapacity - rolled));
  // The fill is no throw of a test: the first throw after it is the first that may repeat.
  s.Queue.SkipRepeats();
  s.CurrentColor = 1;
  s.ExtendedAreaSize = kSmallestExtendedArea;
  s.Divider = 37;
  NumberText divider;
  WriteInt(s.Divider, divider);
  context_.form.TxtDivider.SetText(divider);
  s.CountingTies = true;
  s.ThrowsSinceReset = 0;
  // Set last: a fill cut short (a replayed list that ran out) leaves the queue uninitialised.
  s.QueueSize = queue_size;
}

std::int16_t RangeExperiment::LookUpMapIndex(const DiceRoll& dice, bool real_dice,
                                             std::int16_t cell) {
  if (real_dice && map_.MapBuilt()) return map_.MapIndexOfCell(static_cast<std::size_t>(cell));
  // The first lookup builds the map, letting events run; a throw the map does not know is
  // reported and counted as map number 1.
  bool unique = false;
  Point2d point;
  std::int16_t map_index = 0;
  const Roll3d roll{dice(1), dice(2), dice(3)};
  if (!map_.Lookup3dPoint(roll, unique, map_index, point, pump_)) {
    ++events_let_run_;
    context_.platform.MessageBox("Error - invalid 3d roll input");
    map_index = 0;
  }
  return map_index;
}

void RangeExperiment::SettleCounts() {
  if (unsettled_throws_ == 0) return;
  RangeTestState& s = state_;
  misses_taken_.TakeNew(steady_misses_, [&](std::size_t cell, std::int64_t throws) {
    const auto number = static_cast<std::size_t>(map_.MapIndexOfCell(cell) + 1);
    s.CellCounts[cell][kCellAll] += throws;
    s.MapIndexCounts[number] += throws;
    s.Range38Counts[number] += throws;
  });
  range_total_ += unsettled_throws_;
  unsettled_throws_ = 0;
}

std::int64_t RangeExperiment::RangeNumbersCounted() const {
  if (!range_total_known_) {
    range_total_ = 0;
    for (const std::int64_t count : state_.Range38Counts) range_total_ += count;
    range_total_known_ = true;
  }
  return range_total_ + unsettled_throws_;
}

void RangeExperiment::RaiseTextCounterFromText(int slot) {
  HitsSlotValue& value = state_.HitsPanel[static_cast<std::size_t>(slot)];
  std::int64_t count = 0;
  if (value.form != HitsSlotValue::kEmpty) {
    // Not a counter's text (a test may have put anything there): the number it reads as.
    count = RoundToInt64(NumberIn(slot));
  }
  if (count < std::numeric_limits<std::int64_t>::max()) ++count;
  value = HitsSlotValue::Integer(count);
}

double RangeExperiment::NumberInText(int slot) const {
  NumberText text;
  HitsText(slot, text);
  return ReadNumber(text, context_.form.decimal_separator);
}

RangeThrowResult RangeExperiment::FinishSteadyHit(std::int16_t cell, std::int32_t pool1,
                                                  std::int32_t pool2, bool first, bool second,
                                                  std::int32_t cur_index) {
  RangeTestState& s = state_;
  // Set from this throw's pool 1 before a tie is resolved with it.
  range_detail::SetTieBreaker(s, pool1 % 2 == 0);
  ++s.ThrowsSinceReset;
  ++s.CellCounts[static_cast<std::size_t>(cell)][kCellAll];
  RangeThrowResult result = HitLogicBody(cur_index, cell, pool1, pool2, first, second);
  s.every_throw.extended_area_size = s.ExtendedAreaSize;
  result.cell = cell;
  return CountNumbers(result, map_.MapIndexOfCell(static_cast<std::size_t>(cell)));
}

RangeThrowResult RangeExperiment::HitLogic(std::int32_t cur_index, std::int16_t cell,
                                           std::int32_t pool1, std::int32_t pool2, bool first,
                                           bool second) {
  return HitLogicBody(cur_index, cell, pool1, pool2, first, second);
}

[[gnu::always_inline]] inline RangeThrowResult RangeExperiment::HitLogicBody(
    std::int32_t cur_index, std::int16_t cell, std::int32_t pool1, std::int32_t pool2, bool first,
    bool second) {
  RangeTestState& s = state_;
  bool hit = true;
  std::int16_t range_number = 0;
  if (first && second) {
    if (s.CountingTies) {
      // A counted tie: the side that pool 1's parity favours survives, and ties stop being
      // counted until a single event at an even throw brings the counting back.
      RaiseTextCounter(kSlotBoth);
      if (s.TieBreaker) {
        second = false;
      } else {
        first = false;
      }
      s.CountingTies = false;
    } else {
      // Both events are tallied, but the throw is no hit.
      hit = false;
    }
  }
  if (first != second && !s.CountingTies) {
    const std::int32_t pools = pool1 + pool2;
    if (cur_index % 2 != 0) {
      if (pools % 4 == 0) s.CurrentColor = BumpColor(s.CurrentColor);
    } else if (pools % 8 == 0) {
      s.CountingTies = true;
    }
  }
  s.ShrinkPending = true;
  if (first) {
    RaiseTextCounter(kSlotFirst);
    ++s.CellCounts[static_cast<std::size_t>(cell)][kCellFirst];
    range_number = 37;
  }
  if (second) {
    RaiseTextCounter(kSlotSecond);
    ++s.CellCounts[static_cast<std::size_t>(cell)][kCellSecond];
    range_number = 38;
  }

  if (hit) {
    HitsPanelValues& panel = s.HitsPanel;
    ++s.HitCount;
    panel[kSlotHitCount] = HitsSlotValue::Integer(s.HitCount);
    panel[kSlotCurrentIndex] = HitsSlotValue::Integer(cur_index);
    // Over the throws the hit count covers: those since the queue was last set up.
    panel[kSlotHitPercent] = HitsSlotValue::Percent(static_cast<double>(s.HitCount),
                                                    static_cast<double>(s.ThrowsSinceReset));
    // A throw number not above the previous hit's belongs to an earlier count (the hit was
    // made before a restart): no gap is measured then.
    if (s.LastHitIndex > 0 && cur_index > s.LastHitIndex) {
      panel[kSlotLastHit] = HitsSlotValue::Integer(s.LastHitIndex);
      const std::int32_t gap = cur_index - s.LastHitIndex;
      panel[kSlotDelta] = HitsSlotValue::Integer(gap);
      ++s.DeltaHistogram[static_cast<std::size_t>(gap <= kGapBins ? gap - 1 : kGapBins)];
      if (gap > s.WorstDelta) s.WorstDelta = gap;
      s.DeltaSum += gap;
      panel[kSlotDeltaSum] = HitsSlotValue::Integer(s.DeltaSum);
      panel[kSlotMeanDelta] =
          HitsSlotValue::General(static_cast<double>(s.DeltaSum), static_cast<double>(s.HitCount));
      // "First" and "Second" count the events of every test since the window opened: over
      // every throw since then, this one included.
      const double throws = static_cast<double>(RangeNumbersCounted() + 1 + s.FeedThrows);
      panel[kSlotFirstPercent] = HitsSlotValue::Percent(NumberIn(kSlotFirst), throws);
      panel[kSlotSecondPercent] = HitsSlotValue::Percent(NumberIn(kSlotSecond), throws);
    }
    s.LastHitIndex = cur_index;
    panel[kSlotCurrentColor] = HitsSlotValue::Integer(s.CurrentColor);
  } else {
    LetEventsRun();
  }

  // The events read state again here: a click handled just above may have reset it.
  s.ExtendedAreaSize = static_cast<std::int16_t>(s.ExtendedAreaSize + (s.TieBreaker ? 2 : 3));
  if (s.ExtendedAreaSize > kLargestExtendedArea) s.ExtendedAreaSize = kSmallestExtendedArea;
  RangeThrowResult result;
  result.range_number = range_number;
  result.first = first;
  result.second = second;
  result.hit = hit;
  return result;
}

}  // namespace vardello
