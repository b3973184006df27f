// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The range-test display: the hits panel, the gap boxes, the 216 grid and the two blocks of
// range counters, with the worst-number statistics that the Most Worst Pop test reads.
//
// The per-throw engine keeps only numbers. A refresh counts what the rules count at it (the
// worst numbers, the Most Worst look) and keeps a copy of the numbers the panel shows; every
// text of the panel is made from that copy when a control of the window is next read or
// written, so a refresh nobody looks at makes no text. Every box is then written into the window
// model only: a box whose text or colour comes out as it was is not marked as changed, and the
// number texts are built on the stack, so making them costs formatting, not allocation.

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
  PanelShown now;
  now.separator = context_.form.decimal_separator;
  now.every_throw = state_.every_throw;
  now.hits = state_.HitsPanel;
  HitsText(now, slot, out);
}

void RangeExperiment::HitsText(const PanelShown& shown, int slot, NumberText& out) const {
  const EveryThrowSlots& every = shown.every_throw;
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
  const HitsSlotValue& value = shown.hits[static_cast<std::size_t>(slot)];
  const char separator = shown.separator;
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
  // Filled beside the one whose texts may still be due: the events below may need those.
  PanelShown& shown = shown_[static_cast<std::size_t>(1 - due_shown_)];
  shown.dice = dice;
  shown.separator = context_.form.decimal_separator;
  shown.initialised = initialised;
  shown.every_throw = s.every_throw;
  shown.hits = s.HitsPanel;
  shown.delta_histogram = s.DeltaHistogram;
  shown.worst_delta = s.WorstDelta;
  shown.cells = s.CellCounts;
  std::int64_t cells = 0;
  for (const auto& cell : s.CellCounts) cells += cell[kCellAll];
  shown.cell_throws = static_cast<double>(cells > 0 ? cells : cur_index);
  shown.grid_source = s.GridSource;
  shown.grid_measure = s.GridMeasure;
  shown.grid_roll_set = s.GridRollSet;

  const auto see = [](auto& block, const auto& counts, double throws, std::int16_t measure,
                      const auto& records) {
    std::copy(counts.begin() + 1, counts.end(), block.counts.begin());
    block.throws = throws;
    block.measure = measure;
    if (measure == 2) block.records = records;
  };
  see(shown.range38, s.Range38Counts, covered(s.Range38Counts, 1), s.RangeMeasure, s.WorstStats38);
  const double map_throws = covered(s.MapIndexCounts, 1);
  const int worst =
      CountWorst(shown.range38.throws, 38, &s.Range38Counts[1], s.WorstStats38.data());
  MostWorstPopLook(worst, cur_index);
  // After the look, whose events may have changed the measure, as the panel was made before.
  see(shown.map36, s.MapIndexCounts, map_throws, s.RangeMeasure, s.WorstStats36);
  CountWorst(map_throws, 36, &s.MapIndexCounts[1], s.WorstStats36.data());

  // A refresh that leaves a box of the panel as it was needs the texts of the one before made
  // first; one that writes every box makes them needless.
  const auto writes_every_box = [](const PanelShown& p) {
    return p.initialised && p.grid_measure >= 0 && p.grid_measure <= 2 && p.range38.measure >= 0 &&
           p.range38.measure <= 2 && p.map36.measure >= 0 && p.map36.measure <= 2;
  };
  if (texts_due_ && !writes_every_box(shown)) context_.form.MakeAlone([this] { MakeDueTexts(); });
  due_shown_ = 1 - due_shown_;
  texts_due_ = true;
  context_.form.TextsDue();
}

void RangeExperiment::MakeDueTexts() {
  if (!texts_due_) return;
  texts_due_ = false;
  const PanelShown& shown = shown_[static_cast<std::size_t>(due_shown_)];
  MainForm& form = context_.form;
  const char separator = shown.separator;
  NumberText text;
  for (int k = 1; k <= 3; ++k) {
    WriteInt(shown.dice(k), text);
    form.TextDice(k + 2).SetText(text);
  }
  for (int k = 0; k < kHitsSlots; ++k) {
    if (k == kSlotQueueSize && !shown.initialised) continue;
    HitsText(shown, k, text);
    form.Hits(k).SetText(text);
  }
  // The feed test counts its gaps straight into these boxes; here they go back to the
  // ordinary histogram.
  for (int b = 0; b <= kGapBins; ++b) {
    WriteInt(shown.delta_histogram[static_cast<std::size_t>(b)], text);
    form.Txt_4_1_delta(b).SetText(text);
  }
  WriteInt(shown.worst_delta, text);
  form.Txt_4_1_delta(kGapBins + 1).SetText(text);

  DisplayGrid(shown);
  // A throw with no cell shows as cell 1, where it was counted.
  WriteInt(std::max(CellOf(shown.dice), 0) + 1, text);
  form.Txt_216_delta(216).SetText(text);
  kPercent4.Write(1.0 / 216.0, separator, text);
  form.Txt_4_1_cur_index_div_216(0).SetText(text);
  kBlanks3.Write(shown.cell_throws / 216.0, separator, text);
  form.Txt_4_1_cur_index_div_216(1).SetText(text);

  DisplayCounterBlock(shown.range38, form.Txt_4_1, form.Txt_4_1_dev, separator);
  kBlanks3.Write(shown.range38.throws / 38.0, separator, text);
  form.Txt_4_1_cur_index_div_38.SetText(text);

  DisplayCounterBlock(shown.map36, form.Txt_3_3, form.Txt_3_3_dev, separator);
  kBlanks3.Write(shown.map36.throws / 36.0, separator, text);
  form.Txt_4_1_cur_index_div_36.SetText(text);
}

void RangeExperiment::DisplayGrid(const PanelShown& s) {
  MainForm& form = context_.form;
  const char separator = s.separator;
  const double n = s.cell_throws;
  const double share = 1.0 / 216.0;
  const bool all_rolls = s.grid_roll_set == kAllRolls;
  const std::int16_t source = all_rolls ? kShowSum : s.grid_source;
  const std::int16_t measure = s.grid_measure;
  const bool written =
      measure == kShowCounts || measure == kShowPercentages || measure == kShowDeviations;
  // The highest and lowest cells are looked for in the texts as shown, so a deviation counts
  // as rounded to six decimals. Neither "Show Both" nor the percentages take part.
  const bool search = s.grid_source != kShowBoth && measure != kShowPercentages;

  double high = -1e9;
  double low = 1e9;
  int high_cell = -1;
  int low_cell = -1;
  NumberText text;
  NumberText second_part;
  for (int i = 0; i < 216; ++i) {
    const auto& counts = s.cells[static_cast<std::size_t>(i)];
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
  const bool mark = s.grid_source != kShowBoth;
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

int RangeExperiment::CountWorst(double n, int numbers, const std::int64_t* counts,
                                WorstStat* records) {
  const double share = 1.0 / numbers;
  int worst = 0;
  double worst_size = 0;
  for (int k = 0; k < numbers; ++k) {
    WorstStat& record = records[k];
    record.Deviation = share - static_cast<double>(counts[k]) / n;
    const double size = Abs(record.Deviation);
    if (size > worst_size) {
      worst_size = size;
      worst = k;
    }
  }
  WorstStat& record = records[worst];
  if (record.Deviation > 0) {
    ++record.UnderCount;
  } else {
    ++record.OverCount;
  }
  return worst;
}

template <int N>
void RangeExperiment::DisplayCounterBlock(const BlockShown<N>& shown,
                                          const ControlArray& count_boxes,
                                          const ControlArray& deviation_boxes, char separator) {
  const double n = shown.throws;
  const double share = 1.0 / N;
  std::array<Color, N> colors{};
  NumberText text;
  int worst = 0;
  double worst_size = 0;
  for (int k = 0; k < N; ++k) {
    const std::int64_t c = shown.counts[static_cast<std::size_t>(k)];
    WriteInt(c, text);
    count_boxes(k).SetText(text);
    // As the refresh reckoned it.
    const double deviation = share - static_cast<double>(c) / n;
    Color color = kWindowBackground;
    Control& box = deviation_boxes(k);
    if (shown.measure == 0) {
      kPercent3.Write(static_cast<double>(c) / n, separator, text);
      box.SetText(text);
    } else if (shown.measure == 1) {
      kFraction6.Write(deviation, separator, text);
      box.SetText(text);
    } else if (shown.measure == 2) {
      // The larger of the two worst-counters as they were before this refresh: green when
      // being worst by coming out too seldom dominates, red when too often does.
      const WorstStat& record = shown.records[static_cast<std::size_t>(k)];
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
    const double size = Abs(deviation);
    if (size > worst_size) {
      worst_size = size;
      worst = k;
    }
  }
  colors[static_cast<std::size_t>(worst)] = kLightRed;
  for (int k = 0; k < N; ++k) {
    deviation_boxes(k).SetBackColor(colors[static_cast<std::size_t>(k)]);
  }
}

}  // namespace vardello
