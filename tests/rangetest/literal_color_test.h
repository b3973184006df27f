#pragma once

#include <array>
#include <cstdint>

#include "map3d/map3d.h"
#include "rangetest/range_test.h"

namespace vardello {

// The range experiment worked out step by step as the table's program always did it: the
// queue shifted down by one position on every throw, each pool summed position by position,
// every box formatted and read back in full. Slow, and kept only as the yardstick that the
// fast RangeTest is checked and timed against. It keeps its figures in a RangeTestState like
// the fast one, so the two can be compared field by field; the state's own Queue is not used,
// the shifted queue is Position().
class LiteralRangeTest {
 public:
  explicit LiteralRangeTest(RangeTestContext context);

  RangeTestState& State() { return state_; }
  const RangeTestState& State() const { return state_; }
  const RangeThrowResult& LastThrow() const { return last_; }
  // Queue position n, 1 to 5000.
  DiceRoll Position(int n) const;

  void ColorTest(const DiceRoll& dice, std::int32_t cur_index, bool reset);
  void RandDistTest(std::int32_t index, std::int32_t pool1, std::int32_t pool2,
                    std::int16_t divider, bool counting_ties, bool tie_breaker);
  void DisplayColorTest(const DiceRoll& dice, std::int32_t cur_index);
  void BeginTest();

 private:
  std::int16_t Find216Index(const DiceRoll& dice);
  void AddToTextCounter(int slot);
  int CounterBlock(std::int32_t cur_index, int numbers, const std::int64_t* counts,
                   const ControlArray& count_boxes, const ControlArray& deviation_boxes,
                   WorstStat* records);
  void MostWorstPopLook(int worst, std::int32_t cur_index);

  RangeTestContext context_;
  RangeTestState state_;
  ThreeDiceMap map_;
  RangeThrowResult last_;
  // Positions 1 to 5000, dice 1 to 3 (index 0 of each unused).
  std::array<std::array<std::int16_t, 4>, 5001> queue_{};
};

}  // namespace vardello
