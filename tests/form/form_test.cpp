// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form/form.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace vardello {
namespace {

// Checks the form model on its own, with no window: which indices each control array has, how the
// controls look at design time, where they stand, and how a changed control is reported. Each test
// builds a fresh form, so changes made in one never reach another. Controls are reached both by
// walking Controls() and through the named members and arrays, and both ways must lead to the same
// objects.
TEST(MainForm, ArraysHaveExactlyTheIndicesOfTheLayout) {
  MainForm form;
  struct Expected {
    const char* name;
    std::set<int> indices;
  };
  auto range = [](int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
  };
  // TextPct has a hole: 0 to 11 without 5, so Has(5) must be false although 4 and 6 exist.
  std::set<int> pct = range(0, 11);
  pct.erase(5);
  const Expected expected[] = {
      {"LabDesc", range(0, 11)},
      {"TextCntOnTst", range(0, 11)},
      {"TextPct", pct},
      {"TextOutRat", {2, 3, 4, 7, 8}},
      {"LabWhiteRol", range(0, 5)},
      {"LabRols", range(0, 1)},
      {"Text5", {6}},
      {"Text6", {6}},
      {"Repeat", range(0, 1)},
      {"Speed", range(0, 1)},
      {"TextDice", range(0, 5)},
      {"CmdQueueSize", range(0, 3)},
      {"Cmd216DisplayMode", range(0, 4)},
      {"Cmd216DisplayMode2", range(0, 3)},
      {"Cmd216DisplayMode3", range(0, 1)},
      {"CmdShowPercent", range(0, 2)},
      {"Txt_216_delta", range(0, 216)},
      {"Txt_4_1_cur_index_div_216", range(0, 1)},
      {"Hits", range(0, 20)},
      {"Label1", range(0, 31)},
      {"Txt_4_1", range(0, 37)},
      {"Txt_4_1_dev", range(0, 37)},
      {"Txt_4_1_delta", range(0, 65)},
      {"Txt_3_3", range(0, 35)},
      {"Txt_3_3_dev", range(0, 35)},
  };
  for (const Expected& e : expected) {
    std::set<int> found;
    for (const Control& c : form.Controls()) {
      // A set drops duplicates, so two controls with the same name and index would go unseen here;
      // the next test catches them.
      if (c.Name() == e.name) found.insert(c.Index());
    }
    EXPECT_EQ(found, e.indices) << e.name;
    ControlArray array = form.Array(e.name);
    // The largest array ends at 216, so -1 and 217 lie just past either end of it.
    for (int i = -1; i <= 217; ++i) EXPECT_EQ(array.Has(i), e.indices.count(i) == 1) << e.name << i;
  }
}

TEST(MainForm, EveryControlHasOneUniqueNameAndIndex) {
  MainForm form;
  std::set<std::pair<std::string, int>> seen;
  for (const Control& c : form.Controls()) {
    EXPECT_TRUE(seen.insert({std::string(c.Name()), c.Index()}).second) << c.Name() << c.Index();
  }
}

TEST(MainForm, DesignTimeLook) {
  MainForm form;
  EXPECT_EQ(form.Vardello.Caption(), "Vardello V2 - 3-Dice mapping into 1 to 38 range");
  // Colours hold red in the lowest byte, then green, then blue: 0x00FFFFC0 is red 192, green 255,
  // blue 255.
  EXPECT_EQ(form.Vardello.BackColor(), 0x00FFFFC0u);
  EXPECT_EQ(form.Vardello.Layout().width, 19080);
  EXPECT_EQ(form.Vardello.Layout().height, 14850);

  // Only Text7 and the fourth grid-measure button are hidden at design time; only Text8 is
  // disabled.
  for (const Control& c : form.Controls()) {
    const bool hidden = &c == &form.Text7 || &c == &form.Cmd216DisplayMode2(3);
    EXPECT_EQ(c.Visible(), !hidden) << c.Name() << c.Index();
    if (c.Kind() != ControlKind::Timer) {
      EXPECT_EQ(c.Enabled(), &c != &form.Text8) << c.Name() << c.Index();
    }
  }

  EXPECT_EQ(form.LabDesc(3).Caption(), "Pairs");
  EXPECT_EQ(form.LabDesc(3).Layout().x, 600);
  EXPECT_EQ(form.TextDice(3).BackColor(), 0x008080FFu);
  EXPECT_EQ(form.TextDice(5).BackColor(), 0x00FF8080u);
  EXPECT_EQ(form.TextDice(4).BackColor(), kWindowBackground);
  EXPECT_EQ(form.Label1(22).BackColor(), 0x00C0FFC0u);
  EXPECT_EQ(form.Label1(21).BackColor(), kButtonFace);
  EXPECT_EQ(form.Cmd216DisplayMode(0).BackColor(), 0x00C0FFC0u);
  EXPECT_EQ(form.Cmd216DisplayMode(1).BackColor(), kButtonFace);
  EXPECT_EQ(form.Cmd216DisplayMode2(0).BackColor(), 0x00C0FFC0u);
  EXPECT_EQ(form.Cmd216DisplayMode3(0).BackColor(), 0x00C0FFC0u);
  EXPECT_EQ(form.Repeat_count.Text(), "0");
  EXPECT_EQ(form.Delay_time.Text(), "0");
  EXPECT_EQ(form.TextCntOnTst(0).Layout().font.points, 24);
  EXPECT_TRUE(form.TextCntOnTst(7).Layout().font.bold);
}

TEST(MainForm, GridAndBlocksFollowTheirPlacementRules) {
  MainForm form;
  // Cell 215 is the last of 6 columns by 36 rows (215 = 6 * 35 + 5), which puts it at x 21720 and
  // y 14640.
  const LayoutEntry& cell = form.Txt_216_delta(215).Layout();
  EXPECT_EQ(cell.x, 15720 + 1200 * 5);
  EXPECT_EQ(cell.y, 6240 + 240 * 35);
  EXPECT_EQ(cell.height, 285);
  EXPECT_EQ(form.Txt_4_1_delta(63).Layout().x, 120 + 960 * 15);
  EXPECT_EQ(form.Txt_4_1_delta(63).Layout().y, 9480 + 360 * 3);
  // Indices 64 and 65 lie outside the 16 by 4 block and its 360 step, and 64 stands below 65.
  EXPECT_EQ(form.Txt_4_1_delta(64).Layout().y, 11400);
  EXPECT_EQ(form.Txt_4_1_delta(65).Layout().y, 11040);
  EXPECT_EQ(form.Txt_4_1_dev(37).Layout().x, 8760);
  EXPECT_EQ(form.Hits(17).Layout().x, 7320);
  EXPECT_EQ(form.Hits(12).Layout().y, 480 + 720 * 3);
}

TEST(Control, MarksOnlyRealChangesOnceEach) {
  MainForm form;
  EXPECT_FALSE(form.HasChanges());
  form.Hits(3).SetText("");  // already empty
  EXPECT_FALSE(form.HasChanges());
  form.Hits(3).SetText("7");
  form.Hits(3).SetBackColor(kRed);
  form.Start.SetEnabled(false);
  auto changed = form.TakeChanged();
  // Three setters give two entries, since the text and the colour of Hits(3) are gathered under
  // one control as two flags.
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0], &form.Hits(3));
  EXPECT_EQ(changed[0]->TakeChanges(), Control::kText | Control::kBackColor);
  EXPECT_EQ(changed[1]->TakeChanges(), Control::kEnabled);
  EXPECT_FALSE(form.HasChanges());
  // Text typed by the user is already in the box, so the model takes it without marking a change
  // to write back.
  form.Hits(3).SetTextFromUser("12");
  EXPECT_EQ(form.Hits(3).Text(), "12");
  EXPECT_FALSE(form.HasChanges());
}

TEST(PhotoForm, HiddenUntilHelpShowsIt) {
  PhotoForm photo;
  EXPECT_FALSE(photo.Help_1.Visible());
  // Sizes are in twips, 1440 to the inch: at 96 dpi 7725 becomes 515 pixels and 5775 becomes 385.
  EXPECT_EQ(photo.Help_1.Layout().width, 7725);
  EXPECT_EQ(photo.Picture1.Layout().height, 5775);
}

}  // namespace
}  // namespace vardello
