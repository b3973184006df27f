#pragma once

#include <cstdint>
#include <functional>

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
  void ColorTest(const DiceRoll& dice, std::int32_t cur_index, bool reset);
  // The whole range-test display; called at the end of every scoreboard refresh.
  void DisplayColorTest(const DiceRoll& dice, std::int32_t cur_index);
  // A test starts: throw numbers restart at 1, so gaps to hits of an earlier test are dropped.
  void BeginTest();

  void Command1_Click();
  void CmdQueueSize_Click(int index);
  void Cmd216DisplayMode_Click(int index);
  void Cmd216DisplayMode2_Click(int index);
  void Cmd216DisplayMode3_Click(int index);
  void CmdShowPercent_Click(int index);
  void CmdStartMostWorstBeginTest_Click();

 private:
  RangeTestContext context_;
  RangeTestState state_;
  ThreeDiceMap map_;
  RangeThrowResult last_;
};

}  // namespace vardello
