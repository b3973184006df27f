// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include "form/form.h"

namespace vardello {

// The window's state as lines CONTROL.PROPERTY=VALUE, sorted in byte order: Text of every
// text box; Caption of every label, button and of the main window; BackColor of those and of
// every text box as &H and 8 upper-case hex digits; Visible and Enabled (True/False) of every
// control; ToolTipText of every control that can show a tip. Timers, lines and the photo
// window are left out.
std::vector<std::string> DumpLines(const MainForm& form);

// The lines, each ending in a newline.
std::string DumpText(const MainForm& form);

// &H00C0FFC0, &H8000000F.
std::string ColorText(Color color);

}  // namespace vardello
