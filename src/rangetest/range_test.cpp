#include "rangetest/range_test.h"

namespace vardello {

// Placeholder until the experiment lands: every entry does nothing.
RangeTest::RangeTest(RangeTestContext context) : context_(std::move(context)) {}
void RangeTest::ColorTest(const DiceRoll&, std::int32_t, bool) {}
void RangeTest::DisplayColorTest(const DiceRoll&, std::int32_t) {}
void RangeTest::BeginTest() {}
void RangeTest::Command1_Click() {}
void RangeTest::CmdQueueSize_Click(int) {}
void RangeTest::Cmd216DisplayMode_Click(int) {}
void RangeTest::Cmd216DisplayMode2_Click(int) {}
void RangeTest::Cmd216DisplayMode3_Click(int) {}
void RangeTest::CmdShowPercent_Click(int) {}
void RangeTest::CmdStartMostWorstBeginTest_Click() {}

}  // namespace vardello
