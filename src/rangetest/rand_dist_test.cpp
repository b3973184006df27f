// The direct random feed test: the bare First and Second tests on the pool sums, with counters
// of its own and none of the adaptive steps of the ordinary hit logic.

#include <cstddef>
#include <limits>

#include "core/number_text.h"
#include "rangetest/box_text.h"
#include "rangetest/range_test.h"

namespace vardello {

void RangeTest::RandDistTest(std::int32_t index, std::int32_t pool1, std::int32_t pool2,
                             std::int16_t divider, bool counting_ties, bool tie_breaker) {
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  const char separator = form.decimal_separator;
  ShortText text;

  WriteInt(text, divider);
  form.TxtDivider.SetText(text.View());

  bool first = false;
  bool second = false;
  if (divider == 37) [[likely]] {
    first = pool1 % 37 == 1;
    second = pool2 % 37 == 2;
  } else if (divider != 0) {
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
  last_ = RangeThrowResult{true, 0, 0, first, second, first || second};
  if (!first && !second) return;

  // Any event is a hit here, an uncounted tie included.
  HitsPanelTexts& panel = s.HitsPanel;
  ++s.FeedHitCount;
  panel.SetInt(kSlotHitCount, s.FeedHitCount);
  if (index != 0) {
    panel.SetPattern(kSlotHitPercent, static_cast<double>(s.FeedHitCount) / index, kPercent4,
                     separator);
  }
  // As in the ordinary hit logic, a throw number not above the previous hit's belongs to an
  // earlier count, and no gap is measured.
  if (s.FeedLastHitIndex > 0 && index > s.FeedLastHitIndex) {
    const std::int32_t gap = index - s.FeedLastHitIndex;
    // The feed test keeps its gap counts only in the gap boxes, which the next refresh sets
    // back to the ordinary histogram.
    Control& box = form.Txt_4_1_delta(gap <= kGapBins ? gap - 1 : kGapBins);
    // Read back as wide as the histogram it shows, so that a box past 2^31 counts on rather
    // than dropping back to the 32-bit limit.
    std::int64_t count = ReadInt64(box.Text(), separator);
    if (count < std::numeric_limits<std::int64_t>::max()) ++count;
    WriteInt(text, count);
    box.SetText(text.View());

    panel.SetInt(kSlotLastHit, s.FeedLastHitIndex);
    panel.SetInt(kSlotDelta, gap);
    if (gap > s.WorstDelta) {
      s.WorstDelta = gap;
      WriteInt(text, s.WorstDelta);
      form.Txt_4_1_delta(kGapBins + 1).SetText(text.View());
    }
    s.FeedDeltaSum += gap;
    panel.SetInt(kSlotDeltaSum, s.FeedDeltaSum);
    // The mean divides by the events, not the hits: an uncounted tie adds two events.
    panel.SetGeneral(kSlotMeanDelta,
                     static_cast<double>(s.FeedDeltaSum) /
                         static_cast<double>(s.FeedSecondCount + s.FeedFirstCount),
                     separator);
    panel.SetPattern(kSlotFirstPercent, ReadCounter(kSlotFirst) / index, kPercent4, separator);
    panel.SetPattern(kSlotSecondPercent, ReadCounter(kSlotSecond) / index, kPercent4, separator);
  }
  s.FeedLastHitIndex = index;
}

}  // namespace vardello
