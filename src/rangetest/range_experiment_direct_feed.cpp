// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The direct random feed test: the bare First and Second tests on the pool sums, with counters
// of its own and none of the adaptive steps of the ordinary hit logic.

#include <cstddef>
#include <limits>

#include "core/number_text.h"
#include "rangetest/range_experiment.h"

namespace vardello {

RangeThrowResult RangeExperiment::RandDistTest(std::int32_t index, std::int32_t pool1,
                                               std::int32_t pool2, std::int16_t divider,
                                               bool counting_ties, bool tie_breaker) {
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char separator = form.decimal_separator;
  NumberText text;
  ++s.FeedThrows;

  WriteInt(divider, text);
  form.TxtDivider.SetText(text);

  bool first = false;
  bool second = false;
  if (divider != 0) {
    first = pool1 % divider == 1;
    second = pool2 % divider == 2;
  }
  if (first && second && counting_ties) {
    // A counted tie keeps one side; unlike the ordinary hit logic, tie counting stays on.
    RaiseTextCounter(kSlotBoth);
    if (tie_breaker) {
      second = false;
    } else {
      first = false;
    }
  }
  if (first) {
    ++s.FeedFirstCount;
    RaiseTextCounter(kSlotFirst);
  }
  if (second) {
    ++s.FeedSecondCount;
    RaiseTextCounter(kSlotSecond);
  }
  RangeThrowResult result;
  result.feed = true;
  result.first = first;
  result.second = second;
  result.hit = first || second;
  if (!result.hit) return result;

  // Any event is a hit here, an uncounted tie included.
  HitsPanelValues& panel = s.HitsPanel;
  ++s.FeedHitCount;
  panel[kSlotHitCount] = HitsSlotValue::Integer(s.FeedHitCount);
  // Over the throws the feed hit count covers: those of every feed test.
  panel[kSlotHitPercent] = HitsSlotValue::Percent(static_cast<double>(s.FeedHitCount),
                                                  static_cast<double>(s.FeedThrows));
  // As in the ordinary hit logic, a throw number not above the previous hit's belongs to an
  // earlier count, and no gap is measured.
  if (s.FeedLastHitIndex > 0 && index > s.FeedLastHitIndex) {
    const std::int32_t gap = index - s.FeedLastHitIndex;
    // The feed test keeps its gap counts only in the gap boxes, which the next refresh sets
    // back to the ordinary histogram. What the box holds is read, so a number typed into it
    // counts on.
    Control& box = form.Txt_4_1_delta(gap <= kGapBins ? gap - 1 : kGapBins);
    // Read back as wide as the histogram it shows, so that a box past 2^31 counts on rather
    // than dropping back to the 32-bit limit.
    std::int64_t count = RoundToInt64(ReadNumber(box.Text(), separator));
    if (count < std::numeric_limits<std::int64_t>::max()) ++count;
    WriteInt(count, text);
    box.SetText(text);

    panel[kSlotLastHit] = HitsSlotValue::Integer(s.FeedLastHitIndex);
    panel[kSlotDelta] = HitsSlotValue::Integer(gap);
    if (gap > s.WorstDelta) {
      s.WorstDelta = gap;
      WriteInt(s.WorstDelta, text);
      form.Txt_4_1_delta(kGapBins + 1).SetText(text);
    }
    s.FeedDeltaSum += gap;
    panel[kSlotDeltaSum] = HitsSlotValue::Integer(s.FeedDeltaSum);
    // The mean divides by the events, not the hits: an uncounted tie adds two events.
    panel[kSlotMeanDelta] =
        HitsSlotValue::General(static_cast<double>(s.FeedDeltaSum),
                               static_cast<double>(s.FeedSecondCount + s.FeedFirstCount));
    // "First" and "Second" count the events of every test since the window opened.
    const double throws = static_cast<double>(RangeNumbersCounted() + s.FeedThrows);
    panel[kSlotFirstPercent] = HitsSlotValue::Percent(NumberIn(kSlotFirst), throws);
    panel[kSlotSecondPercent] = HitsSlotValue::Percent(NumberIn(kSlotSecond), throws);
  }
  s.FeedLastHitIndex = index;
  return result;
}

}  // namespace vardello
