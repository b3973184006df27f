// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "core/colors.h"
#include "form/layout.h"

namespace vardello {

// The name a screen reader says for a control of the main window (or the photo window's
// picture), taken from the layout: a button's or label's caption, and for a box the label
// beside it and its row or number ("Seven-Outs count", "Range 37 count", "Hit Count value").
// Where one caption stands on several buttons ("More", "Show Percentages") the group is named
// first, so that every control's name is its own. `caption` is a button's caption as it is
// now, since some buttons say what their next press does ("Resume", "Help off"); boxes and
// labels ignore it. Empty for a control that has no place on the window (the timer).
std::string AccessibleName(const LayoutEntry& control, std::string_view caption);

// What a back colour that marks something says in words, for those who cannot see it: the
// control's accessible description ("highest cell", "worst number"); empty for no mark.
std::string MarkDescription(const LayoutEntry& control, Color color);

}  // namespace vardello
