// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

#include "rangetest/roll_queue.h"

namespace vardello {

// The three kinds of CellCounts of a 216 cell.
enum CellKind : int { kCellFirst = 0, kCellSecond = 1, kCellAll = 2 };

// The boxes of the hits panel, Hits(0) to Hits(20).
inline constexpr int kHitsSlots = 21;
enum HitsSlot : int {
  kSlotHitCount = 0,
  kSlotCurrentIndex = 1,
  kSlotHitPercent = 2,
  kSlotLastHit = 3,
  kSlotDelta = 4,
  kSlotDeltaSum = 5,
  kSlotMeanDelta = 6,
  kSlotCurrentColor = 7,
  kSlotOneIn36 = 8,
  kSlotFirst = 9,
  kSlotSecond = 10,
  kSlotBoth = 11,
  kSlotTieBreaker = 12,
  kSlotFirstPercent = 13,
  kSlotSecondPercent = 14,
  kSlotStartIndex = 15,
  kSlotLoops = 16,
  kSlotOneIn38 = 17,
  kSlotHighestStartIndex = 18,
  kSlotQueueSize = 19,
  kSlotExtendedAreaSize = 20,
};

// What one box of the hits panel shows, kept as numbers: the display makes the text at a
// refresh. Every box is empty when the window opens, and keeps what it was last given.
struct HitsSlotValue {
  enum Form : std::uint8_t {
    kEmpty,
    kInteger,  // `integer` as a plain decimal
    kPercent,  // numerator / denominator with "00.0000%"
    kGeneral,  // numerator / denominator in general number form
  };
  Form form = kEmpty;
  std::int64_t integer = 0;
  double numerator = 0;
  double denominator = 1;

  static HitsSlotValue Integer(std::int64_t value) { return {kInteger, value, 0, 1}; }
  static HitsSlotValue Percent(double numerator, double denominator) {
    return {kPercent, 0, numerator, denominator};
  }
  static HitsSlotValue General(double numerator, double denominator) {
    return {kGeneral, 0, numerator, denominator};
  }
  friend bool operator==(const HitsSlotValue&, const HitsSlotValue&) = default;
};
using HitsPanelValues = std::array<HitsSlotValue, kHitsSlots>;

// The four boxes of the hits panel that every throw writes, kept apart from the others so
// that a throw writes four small numbers: what they show, and which of them have been written
// (they are empty until then).
struct EveryThrowSlots {
  std::int16_t start_index = 0;         // Hits(15)
  std::int16_t loops = 0;               // Hits(16): the divider
  std::int16_t extended_area_size = 0;  // Hits(20), written by ordinary throws only
  std::int8_t tie_state = 0;            // Hits(12): TieBreaker * 2 + CountingTies
  std::uint8_t written = 0;             // kThrowSlotsOfFeed, or kThrowSlotsAll once ordinary
  friend bool operator==(const EveryThrowSlots&, const EveryThrowSlots&) = default;
};
inline constexpr std::uint8_t kThrowSlotsOfFeed = 1;  // 12, 15 and 16
inline constexpr std::uint8_t kThrowSlotsAll = 3;     // and 20

// The default queue size, the one the window starts with in Hits(19).
inline constexpr int kDefaultQueueSize = 335;

// The queue sizes the experiment runs with. A QueueSize below kQueueSetUpFrom means that the
// queue is not set up (the window just opened, or "Reset Range Tests" was pressed).
inline constexpr int kSmallestQueueSize = 100;
inline constexpr int kLargestQueueSize = RollQueue::kCapacity;
inline constexpr int kQueueSetUpFrom = 99;

// ExtendedAreaSize, the newest throws left out of the colour drift, stays within these once
// the queue is set up.
inline constexpr std::int16_t kSmallestExtendedArea = 17;
inline constexpr std::int16_t kLargestExtendedArea = 51;

// Gaps between hits of up to this many throws have a bin of their own; longer ones share the
// last bin.
inline constexpr int kGapBins = 64;

// How often one range or map number was the worst one at a refresh.
struct WorstStat {
  double Deviation = 0;         // 1/N minus its share of the throws, at the latest refresh
  std::int64_t UnderCount = 0;  // worst while coming out too seldom (deviation above 0)
  std::int64_t OverCount = 0;   // worst while coming out too often (deviation 0 or below)
  friend bool operator==(const WorstStat&, const WorstStat&) = default;
};

// All state of the range mapping experiment. Everything starts at zero (flags false, texts
// empty) when the window opens; ColorTest initialises the queue and its scalars on its first
// throw. The counters that run on for the life of the window are 64-bit. Only numbers: the
// texts are made by the display.
struct RangeTestState {
  // Advanced by ColorTest; cleared by "Reset Range Tests".
  std::int16_t QueueSize = 0;  // below 99: not initialised
  std::int16_t CurrentColor = 0;
  std::int16_t StartIndex = 0;
  std::int16_t HighestStartIndex = 0;
  std::int16_t ExtendedAreaSize = 0;
  std::int16_t Divider = 0;
  std::int64_t HitCount = 0;
  std::int32_t LastHitIndex = 0;  // throw number of the latest hit; 0: none in this test
  std::int64_t DeltaSum = 0;
  // Ordinary throws since the experiment last initialised, the one in hand included: what
  // "Hit Percent" divides HitCount by.
  std::int64_t ThrowsSinceReset = 0;
  bool ShrinkPending = false;
  bool TieBreaker = false;
  bool CountingTies = false;  // not touched by the reset
  RollQueue Queue;
  bool QueueSetUp() const { return QueueSize >= kQueueSetUpFrom; }

  // The direct random feed test; never reset.
  std::int64_t FeedFirstCount = 0;
  std::int64_t FeedSecondCount = 0;
  std::int64_t FeedHitCount = 0;
  std::int32_t FeedLastHitIndex = 0;
  std::int64_t FeedDeltaSum = 0;
  std::int64_t FeedThrows = 0;  // throws of feed tests since the window opened

  // Accumulators for the life of the window.
  std::array<std::array<std::int64_t, 3>, 216> CellCounts{};  // [CellOf][CellKind]
  std::array<std::int64_t, 39> Range38Counts{};               // numbers 1 to 38
  std::array<std::int64_t, 37> MapIndexCounts{};              // numbers 1 to 36
  std::array<std::int64_t, kGapBins + 1> DeltaHistogram{};    // gap d in bin d - 1, longer in 64
  std::int64_t WorstDelta = 0;
  std::array<WorstStat, 38> WorstStats38{};
  std::array<WorstStat, 36> WorstStats36{};

  // What the hits panel shows; slots 9, 10 and 11 are the counters First, Second and Both,
  // which live nowhere else.
  HitsPanelValues HitsPanel{};
  EveryThrowSlots every_throw{};  // Hits(12), (15), (16) and (20): not in HitsPanel

  // Display modes.
  std::int16_t GridSource = 0;    // 0 sum, 1 both, 2 first, 3 second, 4 absolute delta
  std::int16_t GridMeasure = 0;   // 0 counts, 1 percentages, 2 deviations, 3 leave the texts
  std::int16_t GridRollSet = 0;   // 0 hit rolls only, 1 all rolls
  std::int16_t RangeMeasure = 0;  // 0 percentages, 1 deviations, 2 worst-counters

  // The Most Worst Pop test.
  std::int32_t PopStartIndex = 0;
  std::int16_t PopState = 0;     // 0 off, 1 armed, 2 stopped after a pop of 37 or 38
  std::int32_t LastPopped = -1;  // index 0 to 37 of the last popped number; -1 none
  double OthersWorstSum = 0;
};

}  // namespace vardello
