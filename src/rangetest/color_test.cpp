// The per-throw engine of the range experiment: every throw goes into the queue, the two colour
// pools are tested, and the throw is counted as a number from 1 to 38.

#include <algorithm>
#include <cstddef>
#include <limits>

#include "core/number_text.h"
#include "rangetest/box_text.h"
#include "rangetest/range_test.h"

namespace vardello {

namespace {

constexpr std::int16_t kSmallestExtendedArea = 17;
constexpr std::int16_t kLargestExtendedArea = 51;

}  // namespace

std::int16_t RangeTest::BumpColor(std::int16_t color) {
  const int next = color + 1;
  return static_cast<std::int16_t>(next > 3 ? 1 : next);
}

std::int16_t RangeTest::NoCellIndex() {
  context_.platform.DoEvents();
  return 0;
}

void RangeTest::RaiseTextCounter(int slot) {
  state_.HitsPanel.RaiseCounter(slot, context_.form.decimal_separator);
}

double RangeTest::ReadCounter(int slot) const {
  return state_.HitsPanel.ReadNumberIn(slot, context_.form.decimal_separator);
}

void RangeTest::Reset() {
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

void RangeTest::Initialise() {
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
  for (std::int32_t n = 1; n <= RollQueue::kCapacity; ++n) {
    context_.roller.RollDice(fill, n, false);
    if (n <= queue_size) s.Queue.Push(fill);
  }
  s.CurrentColor = 1;
  s.ExtendedAreaSize = kSmallestExtendedArea;
  s.Divider = 37;
  ShortText divider;
  WriteInt(divider, s.Divider);
  context_.form.TxtDivider.SetText(divider.View());
  s.CountingTies = true;
  // Set last: a fill cut short (a replayed list that ran out) leaves the queue uninitialised.
  s.QueueSize = queue_size;
}

int RangeTest::ColorTest(const DiceRoll& dice, std::int32_t cur_index, bool reset) {
  if (reset) {
    Reset();
    return -1;
  }
  RangeTestState& s = state_;
  if (!s.QueueSetUp()) [[unlikely]] {
    Initialise();
  }

  // The newest throw goes to the end of the queue, the oldest drops out.
  s.Queue.Push(dice);

  // The 216-cell index, found once: the map lookup below reads the same cell.
  const auto die1 = static_cast<unsigned>(dice(1) - 1);
  const auto die2 = static_cast<unsigned>(dice(2) - 1);
  const auto die3 = static_cast<unsigned>(dice(3) - 1);
  const bool real_dice = std::max({die1, die2, die3}) < 6;
  std::int16_t cell = 0;
  if (real_dice) [[likely]] {
    cell = static_cast<std::int16_t>(36 * die1 + 6 * die2 + die3);
  } else {
    cell = NoCellIndex();
  }
  ++s.CellCounts[static_cast<std::size_t>(cell)][kCellAll];

  s.HitsPanel.SetInt(kSlotLoops, s.Divider);
  if (s.StartIndex < 1) s.StartIndex = s.Divider;
  if (s.StartIndex > s.HighestStartIndex) {
    s.HighestStartIndex = s.StartIndex;
    s.HitsPanel.SetInt(kSlotHighestStartIndex, s.HighestStartIndex);
  }
  s.HitsPanel.SetInt(kSlotStartIndex, s.StartIndex);

  // The colour drifts before the pools are summed, so a drifted colour feeds both pools of
  // this very throw. The newest ExtendedAreaSize throws are left out of the drift, and the
  // newest throw is in neither pool.
  const int size = s.QueueSize;
  const int drift_end = size - s.ExtendedAreaSize;
  const int start = s.StartIndex;
  std::int32_t drift = 0;
  std::int32_t pool1 = 0;
  std::int32_t pool2 = 0;
  if (s.Queue.Holds(size) && drift_end >= 1 && drift_end <= size && start >= 1 &&
      start <= size - 1 && s.CurrentColor >= 0 && s.CurrentColor <= 3) [[likely]] {
    // Every run lies inside the queue: read the running sums at its ends directly.
    const std::uint64_t base = s.Queue.Base(size);
    const RollQueue::Sums& before_queue = s.Queue.RunningSum(base, 0);
    const RollQueue::Sums& drift_last = s.Queue.RunningSum(base, drift_end);
    auto color = static_cast<std::size_t>(s.CurrentColor);
    drift = static_cast<std::int32_t>(drift_last[color] - before_queue[color]);
    if (drift % 13 == 0) s.CurrentColor = BumpColor(s.CurrentColor);
    color = static_cast<std::size_t>(s.CurrentColor);
    const auto color2 = static_cast<std::size_t>(BumpColor(s.CurrentColor));
    const RollQueue::Sums& before_pool = s.Queue.RunningSum(base, start - 1);
    const RollQueue::Sums& pool_last = s.Queue.RunningSum(base, size - 1);
    pool1 = static_cast<std::int32_t>(pool_last[color] - before_pool[color]);
    pool2 = static_cast<std::int32_t>(pool_last[color2] - before_pool[color2]);
  } else {
    // A queue just cleared by a reset clicked within this throw, or any other odd state:
    // runs outside the queue sum to nothing.
    drift = s.Queue.Sum(s.CurrentColor, 1, drift_end, size);
    if (drift % 13 == 0) s.CurrentColor = BumpColor(s.CurrentColor);
    pool1 = s.Queue.Sum(s.CurrentColor, start, size - 1, size);
    pool2 = s.Queue.Sum(BumpColor(s.CurrentColor), start, size - 1, size);
  }
  bool first = false;
  bool second = false;
  if (s.Divider == 37) [[likely]] {
    // The divider the table always uses, as a constant: no division on every throw. A pool
    // leaves 1 (or 2) over exactly when it is above that and the rest divides by 37, which an
    // unsigned test of divisibility answers with one multiplication.
    first = (pool1 > 0) & ((static_cast<std::uint32_t>(pool1) - 1u) % 37u == 0);
    second = (pool2 > 1) & ((static_cast<std::uint32_t>(pool2) - 2u) % 37u == 0);
  } else if (s.Divider != 0) {
    first = pool1 % s.Divider == 1;
    second = pool2 % s.Divider == 2;
  }

  // Set from this throw's pool 1 before a tie is resolved with it.
  s.TieBreaker = pool1 % 2 == 0;
  static constexpr std::string_view kTieTexts[4] = {"False - (Off)", "False - (On)", "True - (Off)",
                                                    "True - (On)"};
  s.HitsPanel.SetLiteral(kSlotTieBreaker,
                         &kTieTexts[(s.TieBreaker ? 2 : 0) + (s.CountingTies ? 1 : 0)]);

  if (context_.direct_feed_mode) {
    RandDistTest(cur_index, pool1, pool2, s.Divider, s.CountingTies, s.TieBreaker);
    return real_dice ? cell : -1;
  }

  RangeThrowResult result;
  if (!(first | second)) [[likely]] {
    // A miss. After a throw with First or Second the first miss shrinks the newest area left
    // out of the drift; later misses shrink it every second throw.
    if (s.ShrinkPending) {
      s.ShrinkPending = false;
      s.ExtendedAreaSize = static_cast<std::int16_t>(s.ExtendedAreaSize - 1);
      if (s.ExtendedAreaSize < kSmallestExtendedArea) s.ExtendedAreaSize = kSmallestExtendedArea;
    } else if (s.StartIndex > 1) {
      s.ShrinkPending = true;
    } else {
      s.StartIndex = s.Divider;
    }
  } else {
    result = HitLogic(cur_index, cell, pool1, pool2, first, second);
  }
  s.HitsPanel.SetInt(kSlotExtendedAreaSize, s.ExtendedAreaSize);

  // The map number of the throw; a throw the map does not know counts as map number 1.
  std::int16_t map_index = 0;
  if (real_dice && map_.MapBuilt()) [[likely]] {
    // What Lookup3dPoint finds for real dice on a built map, by the cell already known.
    map_index = map_.MapIndexOfCell(static_cast<std::size_t>(cell));
  } else {
    bool unique = false;
    Point2d point;
    const Roll3d roll{dice(1), dice(2), dice(3)};
    if (!map_.Lookup3dPoint(roll, unique, map_index, point, pump_)) [[unlikely]] {
      context_.platform.MessageBox("Error - invalid 3d roll input");
      map_index = 0;
    }
  }
  const auto map_number = static_cast<std::int16_t>(map_index + 1);
  ++s.MapIndexCounts[static_cast<std::size_t>(map_number)];

  // A throw without First or Second counts as its map number.
  const std::int16_t range_number = result.range_number < 37 ? map_number : result.range_number;
  ++s.Range38Counts[static_cast<std::size_t>(range_number)];
  // Field by field: assembled in one piece, the record would be stored byte-wise and then
  // reloaded whole, which stalls the processor on every throw.
  last_.feed = false;
  last_.map_number = map_number;
  last_.range_number = range_number;
  last_.first = result.first;
  last_.second = result.second;
  last_.hit = result.hit;
  return real_dice ? cell : -1;
}

RangeThrowResult RangeTest::HitLogic(std::int32_t cur_index, std::int16_t cell, std::int32_t pool1,
                                     std::int32_t pool2, bool first, bool second) {
  RangeTestState& s = state_;
  const char separator = context_.form.decimal_separator;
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
    HitsPanelTexts& panel = s.HitsPanel;
    ++s.HitCount;
    panel.SetInt(kSlotHitCount, s.HitCount);
    panel.SetInt(kSlotCurrentIndex, cur_index);
    if (cur_index != 0) {
      panel.SetPattern(kSlotHitPercent, static_cast<double>(s.HitCount) / cur_index, kPercent4,
                       separator);
    }
    // A throw number not above the previous hit's belongs to an earlier count (the hit was
    // made before a restart): no gap is measured then.
    if (s.LastHitIndex > 0 && cur_index > s.LastHitIndex) {
      panel.SetInt(kSlotLastHit, s.LastHitIndex);
      const std::int32_t gap = cur_index - s.LastHitIndex;
      panel.SetInt(kSlotDelta, gap);
      ++s.DeltaHistogram[static_cast<std::size_t>(gap <= kGapBins ? gap - 1 : kGapBins)];
      if (gap > s.WorstDelta) s.WorstDelta = gap;
      s.DeltaSum += gap;
      panel.SetInt(kSlotDeltaSum, s.DeltaSum);
      panel.SetGeneral(kSlotMeanDelta,
                       static_cast<double>(s.DeltaSum) / static_cast<double>(s.HitCount),
                       separator);
      panel.SetPattern(kSlotFirstPercent, ReadCounter(kSlotFirst) / cur_index, kPercent4,
                       separator);
      panel.SetPattern(kSlotSecondPercent, ReadCounter(kSlotSecond) / cur_index, kPercent4,
                       separator);
    }
    s.LastHitIndex = cur_index;
    panel.SetInt(kSlotCurrentColor, s.CurrentColor);
  } else {
    context_.platform.DoEvents();
  }

  // The events read state again here: a click handled just above may have reset it.
  s.ExtendedAreaSize = static_cast<std::int16_t>(s.ExtendedAreaSize + (s.TieBreaker ? 2 : 3));
  if (s.ExtendedAreaSize > kLargestExtendedArea) s.ExtendedAreaSize = kSmallestExtendedArea;
  return RangeThrowResult{false, 0, range_number, first, second, hit};
}

}  // namespace vardello
