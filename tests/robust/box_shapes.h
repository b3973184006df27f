// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "form/control.h"

namespace vardello {

// What the program may write into a box of the main window: the number texts and fixed texts
// each box is written with, by the box's name and index. Returns an empty text when `text` is
// one of them, else what is wrong. Empty texts are well formed (every box starts so).
std::string BoxTextProblem(std::string_view name, int index, std::string_view text);

// The same for a control of the window as it stands.
inline std::string BoxTextProblem(const Control& control) {
  return BoxTextProblem(control.Name(), control.Index(), control.Text());
}

// The text shapes themselves, for tables of cases.
namespace shape {
// Plain decimal integer, no sign, no leading zero ("0", "17", "2147483648").
bool Count(std::string_view text);
// The same with a minus sign allowed ("-4"; never "-0").
bool Integer(std::string_view text);
// A fixed pattern: `blanks` leading blanks, an optional minus sign when `signed_value` (never
// on a value that shows as zero), at least `int_digits` digits before the point (zeros only to
// pad to that), exactly `decimals` after it, and a trailing '%' when `percent`.
bool Pattern(std::string_view text, int blanks, int int_digits, int decimals, bool percent,
             bool signed_value);
// General number form: the shortest decimal text of a finite real, no trailing zeros.
bool General(std::string_view text);
}  // namespace shape

}  // namespace vardello
