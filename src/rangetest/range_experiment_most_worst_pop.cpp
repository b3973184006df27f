// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Most Worst Pop test: from a late throw of a long test on, it watches whether the current
// worst range number has been the worst more often than all the others together.

#include <string>

#include "core/colors.h"
#include "core/number_text.h"
#include "rangetest/range_experiment.h"

namespace vardello {

namespace {

constexpr std::int32_t kPopStartIndex = 500000;
constexpr std::int16_t kPopOff = 0;
constexpr std::int16_t kPopArmed = 1;
constexpr std::int16_t kPopStopped = 2;
// Range numbers 37 and 38, the "0" and "00" of the table, stop the test when they pop.
constexpr int kLastMapIndex = 35;

}  // namespace

void RangeExperiment::CmdStartMostWorstBeginTest_Click() {
  RangeTestState& s = state_;
  MainForm& form = context_.form;
  s.PopStartIndex = kPopStartIndex;
  form.CmdStartMostWorstBeginTest.SetCaption("Starting Most Worst Pop test at Index " +
                                             IntText(s.PopStartIndex));
  if (s.PopState == kPopArmed || s.PopState == kPopStopped) {
    s.PopState = kPopOff;
    form.TxtStartMostWorstBeginTest.SetBackColor(kWindowBackground);
  } else {
    s.PopState = kPopArmed;
    form.TxtStartMostWorstBeginTest.SetBackColor(kArmedYellow);
  }
  s.LastPopped = -1;
  s.OthersWorstSum = 0;
  form.TxtStartMostWorstBeginTest.SetText("");
}

void RangeExperiment::MostWorstPopLook(int worst, std::int32_t cur_index) {
  RangeTestState& s = state_;
  if (s.PopState != kPopArmed || cur_index < s.PopStartIndex) return;
  // While it looks, the refreshes come as often as they can.
  if (context_.update_exponent > 0 && context_.press_slower_speed) context_.press_slower_speed();

  std::int64_t others = 0;
  for (int k = 0; k < static_cast<int>(s.WorstStats38.size()); ++k) {
    if (k == worst) continue;
    const WorstStat& record = s.WorstStats38[static_cast<std::size_t>(k)];
    others += record.UnderCount + record.OverCount;
  }
  s.OthersWorstSum = static_cast<double>(others);
  const WorstStat& record = s.WorstStats38[static_cast<std::size_t>(worst)];
  const std::int64_t times_worst = record.UnderCount + record.OverCount;

  Control& box = context_.form.TxtStartMostWorstBeginTest;
  if (static_cast<double>(times_worst) > s.OthersWorstSum) {
    box.SetText("Popped at cur_index " + IntText(cur_index) + " for " + IntText(worst + 1));
    s.LastPopped = worst;
    if (worst > kLastMapIndex) {
      box.SetBackColor(kLightRed);
      s.PopState = kPopStopped;
    }
  } else if (s.LastPopped >= 0) {
    box.SetText("(Last Popped found as " + IntText(s.LastPopped + 1) + " ... Looking at " +
                IntText(worst + 1));
  } else {
    box.SetText("Looking at " + IntText(worst + 1));
  }
}

}  // namespace vardello
