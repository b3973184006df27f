#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/dice.h"
#include "core/platform.h"
#include "core/roll_dice.h"
#include "form/form.h"
#include "map3d/map3d.h"
#include "rangetest/range_test_state.h"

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

// What the last ordinary ColorTest call counted, for logs.
struct RangeThrowResult {
  bool feed = false;              // the throw went to the direct random feed test
  std::int16_t map_number = 0;    // 1 to 36; 0 for a feed throw
  std::int16_t range_number = 0;  // 1 to 38; 0 for a feed throw
  bool first = false;             // First tallied (after a counted tie is resolved)
  bool second = false;            // Second tallied
  bool hit = false;
};

// The range mapping experiment: its state, the per-throw engine, the display and the buttons
// of the range-test panel.
class RangeTest {
 public:
  explicit RangeTest(RangeTestContext context);

  RangeTestState& State() { return state_; }
  const RangeTestState& State() const { return state_; }
  ThreeDiceMap& Map() { return map_; }
  const RangeThrowResult& LastThrow() const { return last_; }

  // Per throw of a test (reset false), or the reset of "Reset Range Tests" (reset true).
  // Gives the throw's 216-cell index, so that the caller need not find it again; -1 for dice
  // not all 1 to 6, and for a reset.
  int ColorTest(const DiceRoll& dice, std::int32_t cur_index, bool reset);
  // The whole range-test display; called at the end of every scoreboard refresh.
  void DisplayColorTest(const DiceRoll& dice, std::int32_t cur_index);
  // A test starts: throw numbers restart at 1, so gaps to hits of an earlier test are dropped.
  void BeginTest();

  // The bare First and Second tests of the direct random feed test on the pool sums of one
  // throw; ColorTest calls it for every throw of such a test.
  void RandDistTest(std::int32_t index, std::int32_t pool1, std::int32_t pool2,
                    std::int16_t divider, bool counting_ties, bool tie_breaker);

  // The colour after `color`: 1 to 2, 2 to 3, 3 (or anything above, or 0) to 1.
  static std::int16_t BumpColor(std::int16_t color);
  // The 216-cell index of a throw, die 1 slowest; a throw with a die outside 1 to 6 has none,
  // and then it lets events run once and gives 0.
  std::int16_t Find216Index(const DiceRoll& dice) {
    const auto die1 = static_cast<unsigned>(dice(1) - 1);
    const auto die2 = static_cast<unsigned>(dice(2) - 1);
    const auto die3 = static_cast<unsigned>(dice(3) - 1);
    if (die1 >= 6 || die2 >= 6 || die3 >= 6) [[unlikely]] {
      return NoCellIndex();
    }
    return static_cast<std::int16_t>(36 * die1 + 6 * die2 + die3);
  }

  void Command1_Click();
  void CmdQueueSize_Click(int index);
  void Cmd216DisplayMode_Click(int index);
  void Cmd216DisplayMode2_Click(int index);
  void Cmd216DisplayMode3_Click(int index);
  void CmdShowPercent_Click(int index);
  void CmdStartMostWorstBeginTest_Click();

 private:
  std::int16_t NoCellIndex();
  void Reset();
  void Initialise();
  RangeThrowResult HitLogic(std::int32_t cur_index, std::int16_t cell, std::int32_t pool1,
                            std::int32_t pool2, bool first, bool second);
  void RaiseTextCounter(int slot);
  double ReadCounter(int slot) const;

  void DisplayGrid(std::int32_t cur_index);
  int DisplayCounterBlock(std::int32_t cur_index, int numbers, const std::int64_t* counts,
                          const ControlArray& count_boxes, const ControlArray& deviation_boxes,
                          WorstStat* records);
  void MostWorstPopLook(int worst, std::int32_t cur_index);

  friend struct ProgramStateAccess;  // the checkpoints save and restore the last throw
  RangeTestContext context_;
  EventPump pump_;
  RangeTestState state_;
  ThreeDiceMap map_;
  RangeThrowResult last_;
};

}  // namespace vardello
