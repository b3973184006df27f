// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form.h"
#include "help/captions.h"
#include "help/tip_texts.h"

namespace vardello {
namespace {

class HelpTest : public ::testing::Test {
 protected:
  HelpTest() {
    FillTipTexts(tips);
    ShowStartupHelpTip(form);
  }

  void Click() { Help_Click(help_on, tips, form, photo); }

  // Every control of the main window that carries a tip, by name and index.
  std::vector<std::string> ControlsWithTips() const {
    std::vector<std::string> out;
    for (const Control& c : form.Controls()) {
      if (!c.ToolTipText().empty()) {
        out.push_back(std::string(c.Name()) + "(" + std::to_string(c.Index()) + ")");
      }
    }
    return out;
  }

  TipTexts tips;
  MainForm form;
  PhotoForm photo;
  bool help_on = false;
};

const std::vector<std::string> kOnlyHelp = {"Help(-1)"};

TEST_F(HelpTest, AtStartUpOnlyHelpInvitesTheUserAndThePhotoIsHidden) {
  EXPECT_EQ(ControlsWithTips(), kOnlyHelp);
  EXPECT_EQ(form.Help.ToolTipText(), "Press to turn on the mouse-over help tips and photo.");
  EXPECT_EQ(form.Help.Caption(), "Help");
  EXPECT_FALSE(photo.Help_1.Visible());
  EXPECT_FALSE(help_on);
}

TEST_F(HelpTest, TurningHelpOnShowsThePhotoAndAttachesEveryTip) {
  Click();
  EXPECT_TRUE(help_on);
  EXPECT_TRUE(photo.Help_1.Visible());
  EXPECT_EQ(form.Help.Caption(), "Help off");
  EXPECT_EQ(form.Help.ToolTipText(),
            "Press to turn off the mouse-over help tips and photo. Minimize or move the photo to "
            "leave tips on.");

  // Each payoff box gets its own row's text, not its neighbour's.
  EXPECT_EQ(form.TextOutRat(2).ToolTipText(), tips.Row(3).PayoffTip);
  EXPECT_EQ(form.TextOutRat(8).ToolTipText(), tips.Row(9).PayoffTip);
  EXPECT_NE(tips.Row(3).PayoffTip, tips.Row(9).PayoffTip);
  // The Total line's label and count box say the same.
  EXPECT_EQ(form.LabDesc(5).ToolTipText(), tips.Row(6).DescTip);
  EXPECT_EQ(form.TextCntOnTst(5).ToolTipText(), tips.Row(6).DescTip);

  for (int r = 1; r <= kTipRows; ++r) {
    SCOPED_TRACE(r);
    const int k = r - 1;
    EXPECT_EQ(form.LabDesc(k).ToolTipText(), tips.Row(r).DescTip);
    EXPECT_EQ(form.TextCntOnTst(k).ToolTipText(), tips.Row(r).CountTip);
    if (form.TextPct.Has(k)) {
      EXPECT_EQ(form.TextPct(k).ToolTipText(), tips.Row(r).PercentTip);
    }
    if (form.TextOutRat.Has(k)) {
      EXPECT_EQ(form.TextOutRat(k).ToolTipText(), tips.Row(r).PayoffTip);
    }
  }
  for (const ControlTip& tip : tips.controls) {
    SCOPED_TRACE(std::string(tip.control) + "(" + std::to_string(tip.index) + ")");
    EXPECT_EQ(form.Get(tip.control, tip.index).ToolTipText(), tip.text);
  }
}

TEST_F(HelpTest, TurningHelpOffLeavesOnlyHelpWithATip) {
  Click();
  Click();
  EXPECT_FALSE(help_on);
  EXPECT_FALSE(photo.Help_1.Visible());
  EXPECT_EQ(form.Help.Caption(), "Help");
  EXPECT_EQ(ControlsWithTips(), kOnlyHelp);
  EXPECT_EQ(form.Help.ToolTipText(), kHelpTurnOnTip);

  // And it goes on toggling.
  Click();
  EXPECT_EQ(form.Help.Caption(), "Help off");
  EXPECT_EQ(form.TextOutRat(7).ToolTipText(), tips.Row(8).PayoffTip);
}

TEST_F(HelpTest, PhotoClosedByTheUserLeavesHelpOnUntilTheNextClick) {
  Click();
  photo.Help_1.SetVisible(false);  // the user closed the photo window by its close box

  EXPECT_EQ(form.Help.Caption(), "Help off");
  EXPECT_EQ(form.LabDesc(0).ToolTipText(), tips.Row(1).DescTip);

  Click();
  EXPECT_FALSE(help_on);
  EXPECT_EQ(form.Help.Caption(), "Help");
  EXPECT_EQ(ControlsWithTips(), kOnlyHelp);
  EXPECT_FALSE(photo.Help_1.Visible());

  Click();
  EXPECT_TRUE(help_on);
  EXPECT_TRUE(photo.Help_1.Visible());
}

// The tip table matches the scoreboard: a line has a percentage or payoff text exactly when it
// has that box, so no text is lost and no box stays silent.
TEST(TipTexts, TextsExistExactlyWhereTheScoreboardHasBoxes) {
  TipTexts tips;
  FillTipTexts(tips);
  MainForm form;
  int filled = 0;
  for (int r = 1; r <= kTipRows; ++r) {
    SCOPED_TRACE(r);
    const CategoryTips& row = tips.Row(r);
    EXPECT_FALSE(row.DescTip.empty());
    EXPECT_FALSE(row.CountTip.empty());
    EXPECT_EQ(!row.PercentTip.empty(), form.TextPct.Has(r - 1));
    EXPECT_EQ(!row.PayoffTip.empty(), form.TextOutRat.Has(r - 1));
    filled += 2 + !row.PercentTip.empty() + !row.PayoffTip.empty();
  }
  for (const ControlTip& tip : tips.controls) {
    EXPECT_FALSE(tip.text.empty());
    ++filled;
  }
  EXPECT_EQ(filled, 59);
  EXPECT_EQ(tips.controls.back().control, "Help");
}

// The texts are shown as they have always read, odd spacing and missing stops included; a
// tidy-up of any of these would change what the user sees.
TEST(TipTexts, KeepTheirOriginalWording) {
  TipTexts tips;
  FillTipTexts(tips);
  auto control_tip = [&](std::string_view name, int index) {
    for (const ControlTip& tip : tips.controls) {
      if (tip.control == name && tip.index == index) return tip.text;
    }
    return std::string("(missing)");
  };
  EXPECT_EQ(control_tip("Stop_clk", -1),
            "Press to end the test.The background color will turn blue.");
  EXPECT_EQ(control_tip("Text5", 6), "Current run The number of rolls since the last Out.");
  EXPECT_EQ(control_tip("LabRols", 0), "Current run. The number of rolls since the last Out.");
  EXPECT_EQ(control_tip("Pause", -1),
            "Press pause the test. The background color will turn red. Press Resume to continue "
            "the test.");
  EXPECT_EQ(tips.Row(3).CountTip, "The total count of Tripples since the test began");
  EXPECT_EQ(tips.Row(10).DescTip,
            "Other singles. These are singles other than 1-2-3 and 4-5-6. These do not persist "
            "and pay 1-1");
}

// The photo caption and the credit line stand in the window layout; the texts named here are
// the same ones.
TEST(Captions, LayoutCarriesThePhotoCaptionAndCreditLine) {
  MainForm form;
  PhotoForm photo;
  EXPECT_EQ(photo.Help_1.Caption(), kPhotoCaption);
  EXPECT_EQ(form.Text8.Text(), kCreditText);
}

}  // namespace
}  // namespace vardello
