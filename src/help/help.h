// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "form/form.h"
#include "help/tip_texts.h"

namespace vardello {

// At start-up the Help button is the only control with a tip: it invites the user to turn
// help on.
void ShowStartupHelpTip(MainForm& form);

// The Click handler of Help. Turning help on shows the photo window and attaches every tip of
// `tips`; turning it off hides the photo and leaves only the Help button's invitation.
// `help_on` is the window-wide HelpOn flag, read and flipped here only.
void Help_Click(bool& help_on, const TipTexts& tips, MainForm& form, PhotoForm& photo);

}  // namespace vardello
