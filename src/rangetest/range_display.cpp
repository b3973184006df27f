// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The range-test display: the hits panel, the gap boxes, the 216 grid and the two blocks of
// range counters, with the worst-number statistics that the Most Worst Pop test reads.
//
// The per-throw engine keeps only numbers; every text of the panel is made here, at a refresh.
// Every box is written at every refresh, but into the window model only: a box whose text or
// colour comes out as it was is not marked as changed, and the number texts are built on the
// stack, so a refresh costs formatting, not allocation or painting.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/colors.h"
#include "core/number_text.h"
#include "rangetest/range_experiment.h"

namespace vardello {

namespace {

constexpr std::int16_t kShowSum = 0;
constexpr std::int16_t kShowBoth = 1;
constexpr std::int16_t kShowFirst = 2;
constexpr std::int16_t kShowSecond = 3;
constexpr std::int16_t kShowAbsoluteDelta = 4;
constexpr std::int16_t kShowCounts = 0;
constexpr std::int16_t kShowPercentages = 1;
constexpr std::int16_t kShowDeviations = 2;
constexpr std::int16_t kAllRolls = 1;

constexpr std::string_view kBothSeparator = " || ";

std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

double Abs(double v) { return v < 0 ? -v : v; }

constexpr std::string_view kTieTexts[4] = {"False - (Off)", "False - (On)", "True - (Off)",
                                           "True - (On)"};

}  // namespace

void RangeExperiment::HitsText(int slot, NumberText& out) const {
  const EveryThrowSlots& every = state_.every_throw;
  // Hits(20) waits for an ordinary throw; the other three are written by feed throws too.
  const bool written =
      slot == kSlotExtendedAreaSize ? every.written == kThrowSlotsAll : every.written != 0;
  switch (slot) {
    case kSlotTieBreaker:
      out.Clear();
      if (written) out.Append(kTieTexts[static_cast<std::size_t>(every.tie_state & 3)]);
      return;
    case kSlotStartIndex:
    case kSlotLoops:
    case kSlotExtendedAreaSize:
      out.Clear();
      if (written) {
        WriteInt(slot == kSlotStartIndex ? every.start_index
                 : slot == kSlotLoops    ? every.loops
                                         : every.extended_area_size,
                 out);
      }
      return;
    default:
      break;
  }
  const HitsSlotValue& value = state_.HitsPanel[static_cast<std::size_t>(slot)];
  const char separator = context_.form.decimal_separator;
  switch (value.form) {
    case HitsSlotValue::kEmpty:
      out.Clear();
      break;
    case HitsSlotValue::kInteger:
      WriteInt(value.integer, out);
      break;
    case HitsSlotValue::kPercent:
      kPercent4.Write(value.numerator / value.denominator, separator, out);
      break;
    case HitsSlotValue::kGeneral:
      WriteGeneral(value.numerator / value.denominator, separator, out);
      break;
  }
}

void RangeExperiment::DisplayColorTest(const DiceRoll& dice, std::int32_t cur_index) {
  SettleCounts();
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char separator = form.decimal_separator;
  NumberText text;

  s.HitsPanel[kSlotOneIn36] = HitsSlotValue::Percent(1.0, 36.0);
  s.HitsPanel[kSlotOneIn38] = HitsSlotValue::Percent(1.0, 38.0);
  // A queue not set up since a reset has no size to show: the box keeps the size that the
  // next throw will take from it.
  const bool initialised = s.QueueSetUp();
  if (initialised) s.HitsPanel[kSlotQueueSize] = HitsSlotValue::Integer(s.QueueSize);
  if (cur_index <= 0) return;
  // Shares and deviations divide by the throws their counts cover, each block its own: the
  // cells count every throw since the window opened, the range and map numbers every throw
  // but those of feed tests. Before anything is counted, the test's throw number stands in.
  const auto covered = [cur_index](const auto& counts, std::size_t from) {
    std::int64_t sum = 0;
    for (std::size_t k = from; k < counts.size(); ++k) sum += counts[k];
    return static_cast<double>(sum > 0 ? sum : cur_index);
  };
  std::array<std::int64_t, 216> all_cells{};
  for (std::size_t i = 0; i < all_cells.size(); ++i) all_cells[i] = s.CellCounts[i][kCellAll];
  const double cell_throws = covered(all_cells, 0);
  const double range_throws = covered(s.Range38Counts, 1);
  const double map_throws = covered(s.MapIndexCounts, 1);

  for (int k = 1; k <= 3; ++k) {
    WriteInt(dice(k), text);
    form.TextDice(k + 2).SetText(text);
  }
  for (int k = 0; k < kHitsSlots; ++k) {
    if (k == kSlotQueueSize && !initialised) continue;
    HitsText(k, text);
    form.Hits(k).SetText(text);
  }
  // The feed test counts its gaps straight into these boxes; here they go back to the
  // ordinary histogram.
  for (int b = 0; b <= kGapBins; ++b) {
    WriteInt(s.DeltaHistogram[static_cast<std::size_t>(b)], text);
    form.Txt_4_1_delta(b).SetText(text);
  }
  WriteInt(s.WorstDelta, text);
  form.Txt_4_1_delta(kGapBins + 1).SetText(text);

  DisplayGrid(cell_throws);
  // A throw with no cell shows as cell 1, where it was counted.
  WriteInt(std::max(CellOf(dice), 0) + 1, text);
  form.Txt_216_delta(216).SetText(text);
  kPercent4.Write(1.0 / 216.0, separator, text);
  form.Txt_4_1_cur_index_div_216(0).SetText(text);
  kBlanks3.Write(cell_throws / 216.0, separator, text);
  form.Txt_4_1_cur_index_div_216(1).SetText(text);

  const int worst = DisplayCounterBlock(range_throws, 38, &s.Range38Counts[1], form.Txt_4_1,
                                        form.Txt_4_1_dev, s.WorstStats38.data());
  MostWorstPopLook(worst, cur_index);
  kBlanks3.Write(range_throws / 38.0, separator, text);
  form.Txt_4_1_cur_index_div_38.SetText(text);

  DisplayCounterBlock(map_throws, 36, &s.MapIndexCounts[1], form.Txt_3_3, form.Txt_3_3_dev,
                      s.WorstStats36.data());
  kBlanks3.Write(map_throws / 36.0, separator, text);
  form.Txt_4_1_cur_index_div_36.SetText(text);
}

void RangeExperiment::DisplayGrid(double n) {
  const RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char separator = form.decimal_separator;
  const double share = 1.0 / 216.0;
  const bool all_rolls = s.GridRollSet == kAllRolls;
  const std::int16_t source = all_rolls ? kShowSum : s.GridSource;
  const std::int16_t measure = s.GridMeasure;
  const bool written =
      measure == kShowCounts || measure == kShowPercentages || measure == kShowDeviations;
  // The highest and lowest cells are looked for in the texts as shown, so a deviation counts
  // as rounded to six decimals. Neither "Show Both" nor the percentages take part.
  const bool search = s.GridSource != kShowBoth && measure != kShowPercentages;

  double high = -1e9;
  double low = 1e9;
  int high_cell = -1;
  int low_cell = -1;
  NumberText text;
  NumberText second_part;
  for (int i = 0; i < 216; ++i) {
    const auto& counts = s.CellCounts[static_cast<std::size_t>(i)];
    const std::int64_t c1 = counts[kCellFirst];
    const std::int64_t c2 = counts[kCellSecond];
    const std::int64_t c3 = counts[kCellAll];
    Control& cell = form.Txt_216_delta(i);
    double shown = 0;  // the number the text reads back as
    if (written) {
      if (source == kShowBoth && !all_rolls) {
        // Two numbers in one cell: First, then Second.
        if (measure == kShowCounts) {
          WriteInt(c1, text);
          WriteInt(c2, second_part);
        } else if (measure == kShowPercentages) {
          kPercent3.Write(static_cast<double>(c1) / n, separator, text);
          kPercent3.Write(static_cast<double>(c2) / n, separator, second_part);
        } else {
          kFraction4.Write(share - static_cast<double>(c1) / n, separator, text);
          kFraction4.Write(share - static_cast<double>(c2) / n, separator, second_part);
        }
        text.Append(kBothSeparator);
        text.Append(second_part.View());
      } else if (measure == kShowCounts || measure == kShowPercentages) {
        std::int64_t count = c1 + c2;
        if (all_rolls) {
          count = c3;
        } else if (source == kShowFirst) {
          count = c1;
        } else if (source == kShowSecond) {
          count = c2;
        } else if (source == kShowAbsoluteDelta) {
          count = static_cast<std::int64_t>(Magnitude(c1 - c2));
        }
        if (measure == kShowCounts) {
          WriteInt(count, text);
          shown = static_cast<double>(count);
        } else {
          shown = kPercent3.Write(static_cast<double>(count) / n, separator, text);
        }
      } else {
        const double d1 = share - static_cast<double>(c1) / n;
        const double d2 = share - static_cast<double>(c2) / n;
        double deviation = d1 + d2;
        if (all_rolls) {
          deviation = share - static_cast<double>(c3) / n;
        } else if (source == kShowFirst) {
          deviation = d1;
        } else if (source == kShowSecond) {
          deviation = d2;
        } else if (source == kShowAbsoluteDelta) {
          deviation = Abs(Abs(d1) - Abs(d2));
        }
        shown = kFraction6.Write(deviation, separator, text);
      }
      cell.SetText(text);
    } else if (search) {
      // The fourth measure leaves the texts as they are, whatever someone typed into them.
      shown = ReadNumber(cell.Text(), separator);
    }
    if (search) {
      if (shown > high) {
        high = shown;
        high_cell = i;
      } else if (shown < low) {
        low = shown;
        low_cell = i;
      }
    }
  }
  // Each cell gets its final colour at once: set twice, an unchanged cell would be marked.
  const bool mark = s.GridSource != kShowBoth;
  for (int i = 0; i < 216; ++i) {
    Color color = kWindowBackground;
    if (mark && i == low_cell) {
      color = kLightGreen;
    } else if (mark && i == high_cell) {
      color = kLightRed;
    }
    form.Txt_216_delta(i).SetBackColor(color);
  }
}

int RangeExperiment::DisplayCounterBlock(double n, int numbers, const std::int64_t* counts,
                                         const ControlArray& count_boxes,
                                         const ControlArray& deviation_boxes, WorstStat* records) {
  const RangeTestState& s = state_;
  const char separator = context_.form.decimal_separator;
  const double share = 1.0 / numbers;
  std::array<Color, 38> colors{};
  NumberText text;
  int worst = 0;
  double worst_size = 0;
  for (int k = 0; k < numbers; ++k) {
    const std::int64_t c = counts[k];
    WorstStat& record = records[k];
    WriteInt(c, text);
    count_boxes(k).SetText(text);
    record.Deviation = share - static_cast<double>(c) / n;
    Color color = kWindowBackground;
    Control& box = deviation_boxes(k);
    if (s.RangeMeasure == 0) {
      kPercent3.Write(static_cast<double>(c) / n, separator, text);
      box.SetText(text);
    } else if (s.RangeMeasure == 1) {
      kFraction6.Write(record.Deviation, separator, text);
      box.SetText(text);
    } else if (s.RangeMeasure == 2) {
      // The larger of the two worst-counters as they were before this refresh: green when
      // being worst by coming out too seldom dominates, red when too often does.
      const std::uint64_t under = Magnitude(record.UnderCount);
      const std::uint64_t over = Magnitude(record.OverCount);
      if (under > over) {
        WriteInt(record.UnderCount, text);
        color = kLightGreen;
      } else {
        WriteInt(record.OverCount, text);
        color = kLightRed;
      }
      if (under == over) color = kWindowBackground;
      box.SetText(text);
    }
    colors[static_cast<std::size_t>(k)] = color;
    // The lowest number furthest from its share; 0 when every share is exact.
    const double size = Abs(record.Deviation);
    if (size > worst_size) {
      worst_size = size;
      worst = k;
    }
  }
  colors[static_cast<std::size_t>(worst)] = kLightRed;
  for (int k = 0; k < numbers; ++k) {
    deviation_boxes(k).SetBackColor(colors[static_cast<std::size_t>(k)]);
  }
  WorstStat& record = records[worst];
  if (record.Deviation > 0) {
    ++record.UnderCount;
  } else {
    ++record.OverCount;
  }
  return worst;
}

}  // namespace vardello
