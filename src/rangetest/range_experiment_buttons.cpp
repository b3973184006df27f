// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The buttons of the range-test panel: reset, queue size and the display modes.

#include <cmath>

#include "core/colors.h"
#include "core/number_text.h"
#include "rangetest/range_experiment.h"

namespace vardello {

namespace {

constexpr double kSmallestQueue = kSmallestQueueSize;
constexpr double kLargestQueue = kLargestQueueSize;

// Marks the pressed button of a group of mode buttons.
void SelectModeButton(const ControlArray& buttons, int count, int index) {
  for (int k = 0; k < count; ++k) buttons(k).SetBackColor(kButtonFace);
  buttons(index).SetBackColor(kLightGreen);
}

bool InGroup(const ControlArray& buttons, int count, int index) {
  return index >= 0 && index < count && buttons.Has(index);
}

}  // namespace

void RangeExperiment::Command1_Click() { Reset(); }

void RangeExperiment::CmdQueueSize_Click(int index) {
  if (index < 0 || index > 3) return;
  Control& box = context_.form.Hits(kSlotQueueSize);
  // Rounded, but compared while still a real: whatever was typed into the box, an
  // out-of-range size only ever becomes one of the two limits.
  const double typed = std::nearbyint(ReadNumber(box.Text(), context_.form.decimal_separator));
  double size = 0;
  if (!(typed >= kSmallestQueue)) {
    size = kSmallestQueue;
  } else if (typed > kLargestQueue) {
    size = kLargestQueue;
  } else {
    switch (index) {
      case 0:
        size = std::nearbyint(2 * typed / 3);
        break;
      case 1:
        size = typed - 1;
        break;
      case 2:
        size = typed + 1;
        break;
      default:
        size = std::nearbyint(3 * typed / 2);
        break;
    }
    if (size < kSmallestQueue) size = kSmallestQueue;
    if (size > kLargestQueue) size = kLargestQueue;
  }
  box.SetText(IntText(static_cast<std::int64_t>(size)));
}

void RangeExperiment::Cmd216DisplayMode_Click(int index) {
  const ControlArray& buttons = context_.form.Cmd216DisplayMode;
  if (!InGroup(buttons, 5, index)) return;
  SelectModeButton(buttons, 5, index);
  state_.GridSource = static_cast<std::int16_t>(index);
}

void RangeExperiment::Cmd216DisplayMode2_Click(int index) {
  const ControlArray& buttons = context_.form.Cmd216DisplayMode2;
  if (!InGroup(buttons, 4, index)) return;
  SelectModeButton(buttons, 4, index);
  state_.GridMeasure = static_cast<std::int16_t>(index);
}

void RangeExperiment::Cmd216DisplayMode3_Click(int index) {
  MainForm& form = context_.form;
  if (!InGroup(form.Cmd216DisplayMode3, 2, index)) return;
  SelectModeButton(form.Cmd216DisplayMode3, 2, index);
  state_.GridRollSet = static_cast<std::int16_t>(index);
  // All rolls have no First or Second to choose from: the source buttons rest on "Show Sum".
  // Back on the hit rolls, "Show Sum" is the one source button marked, so that a source
  // chosen before cannot stay green beside it.
  for (int k = 0; k < 5; ++k) {
    Control& source = form.Cmd216DisplayMode(k);
    source.SetEnabled(index == 0);
    source.SetBackColor(kButtonFace);
  }
  state_.GridSource = 0;
  if (index == 0) form.Cmd216DisplayMode(0).SetBackColor(kLightGreen);
}

void RangeExperiment::CmdShowPercent_Click(int index) {
  if (!InGroup(context_.form.CmdShowPercent, 3, index)) return;
  state_.RangeMeasure = static_cast<std::int16_t>(index);
}

}  // namespace vardello
