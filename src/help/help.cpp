// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help/help.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace vardello {

namespace {

// Every line has a label and a count box; the Total line has no percentage box and only five
// lines have a payoff box, so those tips go only where the layout has the box.
void SetRowTips(MainForm& form, const std::array<CategoryTips, kTipRows>& rows) {
  for (int k = 0; k < kTipRows; ++k) {
    const CategoryTips& row = rows[static_cast<std::size_t>(k)];
    form.LabDesc(k).SetToolTipText(row.DescTip);
    form.TextCntOnTst(k).SetToolTipText(row.CountTip);
    if (form.TextPct.Has(k)) form.TextPct(k).SetToolTipText(row.PercentTip);
    if (form.TextOutRat.Has(k)) form.TextOutRat(k).SetToolTipText(row.PayoffTip);
  }
}

void TurnHelpOn(bool& help_on, const TipTexts& tips, MainForm& form, PhotoForm& photo) {
  photo.Help_1.SetVisible(true);
  help_on = true;
  form.Help.SetCaption("Help off");
  SetRowTips(form, tips.rows);
  // In table order; the last of them is Help's own "turn off" tip.
  for (const ControlTip& tip : tips.controls) {
    form.Get(tip.control, tip.index).SetToolTipText(tip.text);
  }
}

void TurnHelpOff(bool& help_on, const TipTexts& tips, MainForm& form, PhotoForm& photo) {
  photo.Help_1.SetVisible(false);
  help_on = false;
  form.Help.SetCaption("Help");
  SetRowTips(form, {});  // every row tip empty
  for (const ControlTip& tip : tips.controls) {
    Control& control = form.Get(tip.control, tip.index);
    control.SetToolTipText(&control == &form.Help ? kHelpTurnOnTip : std::string_view());
  }
}

}  // namespace

void ShowStartupHelpTip(MainForm& form) { form.Help.SetToolTipText(kHelpTurnOnTip); }

void Help_Click(bool& help_on, const TipTexts& tips, MainForm& form, PhotoForm& photo) {
  // The photo window may have been closed by the user in the meantime; that does not change
  // the mode, so the next click still turns help off.
  if (help_on) {
    TurnHelpOff(help_on, tips, form, photo);
  } else {
    TurnHelpOn(help_on, tips, form, photo);
  }
}

}  // namespace vardello
