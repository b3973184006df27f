// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vardello {

// The four mouse-over texts of one scoreboard line: its caption label, count box, percentage
// box and payoff box. A box the line does not have keeps an empty text.
struct CategoryTips {
  std::string DescTip{};
  std::string CountTip{};
  std::string PercentTip{};
  std::string PayoffTip{};
};

// The tip of one of the run controls, dice boxes or run-length boxes, by the control's name
// and index (-1 for a control that is not in an array).
struct ControlTip {
  std::string_view control;
  int index = -1;
  std::string text;
};

inline constexpr int kTipRows = 12;
inline constexpr int kControlTips = 19;

// Every mouse-over text of the main window, filled once when the window loads and only read
// after that.
struct TipTexts {
  // Row r (1 to 12) belongs to the scoreboard line of category r, whose controls have
  // index r - 1.
  std::array<CategoryTips, kTipRows> rows;
  // In the order help mode attaches them; the last one is the Help button's own tip while
  // help is on.
  std::array<ControlTip, kControlTips> controls;

  CategoryTips& Row(int r) { return rows.at(static_cast<std::size_t>(r - 1)); }
  const CategoryTips& Row(int r) const { return rows.at(static_cast<std::size_t>(r - 1)); }
};

// The Help button's tip while help is off.
inline constexpr std::string_view kHelpTurnOnTip =
    "Press to turn on the mouse-over help tips and photo.";

// Puts every tip text into `tips`.
void FillTipTexts(TipTexts& tips);

}  // namespace vardello
