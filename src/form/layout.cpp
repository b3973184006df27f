// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form/layout.h"

#include <array>

namespace vardello {

namespace {

// Builds the control lists of the main window and the photo window as flat vectors of LayoutEntry.
// Each helper appends one group of controls through a LayoutBuilder, taking regular groups from
// constant tables or index arithmetic and writing the rest out singly. Add hands back the stored
// entry, so a caller can still change its colour, visibility or enabled state. The window entry
// goes in first and the helpers run in a fixed order, which becomes the order of the list.
// MainLayout and PhotoLayout build their list on the first call and return the same one
// afterwards.
constexpr std::string_view kSansSerif = "MS Sans Serif";
constexpr std::string_view kSerif = "MS Serif";

constexpr FontSpec kDefaultFont{};
constexpr FontSpec Sans(double points, bool bold = false) { return {kSansSerif, points, bold}; }
constexpr FontSpec Serif(double points, bool bold = false) { return {kSerif, points, bold}; }

// Design-time back colours where the table gives none: text boxes take the window
// background, labels and buttons the button face.
Color DefaultBackColor(ControlKind kind) {
  // Every kind but TextBox lands on the button face, windows, lines, timers and picture boxes
  // included. Entries that need another colour are changed after Add.
  return kind == ControlKind::TextBox ? kWindowBackground : kButtonFace;
}

class LayoutBuilder {
 public:
  // The reference points into entries_, and the next Add may reallocate that vector, so use it
  // before adding anything else. Names and captions are kept as views, not copies: they must
  // outlive the layout, as the string literals here do. Index -1 marks a control that stands
  // alone.
  LayoutEntry& Add(std::string_view name, int index, ControlKind kind, int x, int y, int width,
                   int height, FontSpec font = kDefaultFont, Align align = Align::Left,
                   std::string_view text = {}) {
    LayoutEntry e;
    e.name = name;
    e.index = index;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    e.font = font;
    e.align = align;
    e.text = text;
    e.back_color = DefaultBackColor(kind);
    entries_.push_back(e);
    return entries_.back();
  }
  // Moves the list out, so this must be the last call on a builder.
  std::vector<LayoutEntry> Take() { return std::move(entries_); }

 private:
  std::vector<LayoutEntry> entries_;
};

constexpr auto kText = ControlKind::TextBox;
constexpr auto kLabel = ControlKind::Label;
constexpr auto kButton = ControlKind::Button;
constexpr auto kGraphical = ControlKind::GraphicalButton;
constexpr auto kLine = ControlKind::Line;

// Has no y because the boxes of a scoreboard row share the row's own.
struct Box {
  int x, width, height;
};
// Marks a box that a row does not have. The loops test x < 0, so a real box may start at 0 but not
// left of it.
constexpr Box kNone{-1, 0, 0};

// The row's place in kScoreboard is the control index, not its place on screen: "Outs" has index 6
// but stands at y 3000, between "Tripple-Outs" at 2280 and "Tripples" at 3840. caption_points
// sizes the caption only; the fonts of the boxes are chosen by index in AddScoreboard.
struct ScoreboardRow {
  std::string_view caption;
  double caption_points;
  int y;
  Box desc, count, percent, payoff;
};

// The category rows: index k belongs to statistics record k + 1.
constexpr std::array<ScoreboardRow, 12> kScoreboard{{
    {"Seven-Outs", 18, 1680, {120, 2055, 495}, {2160, 2415, 495}, {4680, 2055, 495}, kNone},
    {"Tripple-Outs", 18, 2280, {120, 2055, 495}, {2160, 2415, 495}, {4680, 2055, 495}, kNone},
    {"Tripples",
     18,
     3840,
     {120, 2055, 495},
     {2160, 2415, 495},
     {4680, 2055, 495},
     {6960, 2175, 495}},
    {"Pairs", 18, 4560, {600, 1095, 495}, {2160, 2415, 495}, {4680, 2055, 495}, {6960, 2175, 495}},
    {"Singles",
     18,
     5280,
     {120, 2055, 495},
     {2160, 2415, 495},
     {4680, 2055, 495},
     {6960, 2175, 495}},
    {"Total", 18, 6000, {120, 1815, 495}, {1920, 2655, 495}, kNone, kNone},
    {"Outs", 18, 3000, {120, 2055, 495}, {2160, 2415, 495}, {4680, 2055, 495}, kNone},
    {"Green", 12, 120, {4800, 735, 375}, {5880, 1455, 390}, {7440, 1215, 420}, {8760, 1335, 420}},
    {"Black", 12, 480, {4800, 735, 375}, {5880, 1455, 390}, {7440, 1215, 420}, {8760, 1335, 420}},
    {"Other Single", 12, 1080, {120, 1455, 375}, {1560, 1455, 420}, {3120, 1215, 420}, kNone},
    {"4-5-6", 18, 480, {120, 1455, 375}, {1560, 1455, 390}, {3120, 1215, 420}, kNone},
    {"1-2-3", 18, 120, {120, 1455, 375}, {1560, 1455, 390}, {3120, 1215, 420}, kNone},
}};

struct Placed {
  int x, y, width, height;
  std::string_view caption;
};

// The position in this table becomes the Label1 index, so inserting or reordering entries
// renumbers the controls. AddRangePanel also colours entries 22 and 23 by number.
constexpr std::array<Placed, 32> kLabel1{{
    {13080, 600, 1215, 255, "Hit Count"},
    {13080, 1320, 1215, 255, "Current Index"},
    {13080, 2040, 1215, 255, "Hit Percent"},
    {13080, 2760, 1215, 255, "Last Hit"},
    {13080, 3480, 1215, 255, "Delta"},
    {13080, 4200, 1215, 255, "Delta Sum"},
    {13080, 4920, 1215, 255, "Mean Delta"},
    {13080, 5640, 1215, 255, "Current Color"},
    {17040, 600, 1215, 255, "First"},
    {17040, 1320, 1215, 255, "Second"},
    {17040, 3480, 1215, 255, "First Percent"},
    {17040, 2760, 1215, 255, "Tie Breaker"},
    {17040, 2040, 1215, 255, "Both"},
    {17040, 4200, 1215, 255, "Second Percent"},
    {17040, 4920, 1215, 375, "Start Index"},
    {19680, 2040, 1215, 375, "Loops Through Test"},
    {7200, 13440, 1095, 255, "(1 / 36) %"},
    {7320, 7920, 1095, 255, "(1 / 38) %"},
    {17040, 5640, 1215, 375, "Highest Start Index"},
    {6240, 14160, 3135, 255, "(Current Index) / 36"},
    {6240, 8640, 3135, 255, "(Current Index) / 38"},
    {19680, 600, 1215, 375, "Queue Size"},
    {7200, 7200, 1215, 255, "0"},
    {7200, 7560, 1215, 255, "00"},
    {19680, 1200, 1215, 375, "Extended Area Size"},
    {120, 10920, 3135, 375, "1 to 38 Range Delta Counts"},
    {120, 12240, 2535, 375, "1 to 36 Range Delta Counts"},
    {13200, 11400, 1215, 255, " (Over 64 Total)"},
    {13200, 11040, 1215, 255, " (Worst Delta)"},
    {14760, 11040, 615, 255, "Divider"},
    {20160, 5160, 2655, 375, "(Current Index) / 216"},
    {20160, 4560, 1215, 255, "(1 / 216) %"},
}};

// One pass per control array keeps the members of each array together in the list, in rising index
// order.
void AddScoreboard(LayoutBuilder& b) {
  for (int k = 0; k < 12; ++k) {
    const ScoreboardRow& row = kScoreboard[static_cast<std::size_t>(k)];
    b.Add("LabDesc", k, kLabel, row.desc.x, row.y, row.desc.width, row.desc.height,
          Sans(row.caption_points), Align::Center, row.caption);
  }
  // A point is 20 twips, so 24 points take 480 of the 495 high boxes in rows 0 to 6, and 12 points
  // take 240 of the 390 to 420 high boxes in rows 7 to 11. Captions are sized apart from this:
  // "4-5-6" has an 18 point caption beside 12 point boxes.
  const auto box_font = [](int k) { return k <= 6 ? Sans(24) : Sans(12, true); };
  for (int k = 0; k < 12; ++k) {
    const ScoreboardRow& row = kScoreboard[static_cast<std::size_t>(k)];
    b.Add("TextCntOnTst", k, kText, row.count.x, row.y, row.count.width, row.count.height,
          box_font(k), Align::Right);
  }
  for (int k = 0; k < 12; ++k) {
    const ScoreboardRow& row = kScoreboard[static_cast<std::size_t>(k)];
    // Skipping leaves a hole in the index instead of closing up: "Total" has no percent box, so
    // TextPct runs 0 to 4 and then 6 to 11. Look these controls up by index, not by position.
    if (row.percent.x < 0) continue;
    b.Add("TextPct", k, kText, row.percent.x, row.y, row.percent.width, row.percent.height,
          box_font(k), Align::Left);
  }
  for (int k = 0; k < 12; ++k) {
    const ScoreboardRow& row = kScoreboard[static_cast<std::size_t>(k)];
    // Leaves TextOutRat with the indexes 2, 3, 4, 7 and 8 only, so the split at 4 below gives
    // these rows the same fonts as box_font does.
    if (row.payoff.x < 0) continue;
    b.Add("TextOutRat", k, kText, row.payoff.x, row.y, row.payoff.width, row.payoff.height,
          k <= 4 ? Sans(24) : Sans(12, true), Align::Center);
  }

  // Colour squares either side of "Pairs", "Black" and "Green".
  constexpr std::array<std::array<int, 3>, 6> squares{{{1680, 4560, 495},
                                                       {120, 4560, 495},
                                                       {5520, 480, 375},
                                                       {4440, 480, 375},
                                                       {5520, 120, 375},
                                                       {4440, 120, 375}}};
  for (int i = 0; i < 6; ++i) {
    const auto& s = squares[static_cast<std::size_t>(i)];
    // The third number serves as both width and height. The squares overlap their caption by 15
    // twips: "Pairs" spans 600 to 1695, the left square ends at 120 + 495 = 615 and the right one
    // starts at 1680.
    b.Add("LabWhiteRol", i, kLabel, s[0], s[1], s[2], s[2]);
  }

  b.Add("LabRols", 0, kLabel, 6960, 2640, 855, 495, Sans(9.75), Align::Center, "Rolls Since Out");
  b.Add("LabRols", 1, kLabel, 6960, 3240, 855, 495, Sans(9.75), Align::Center,
        "Most Rolls Since Out");
  // Text5 and Text6 have one entry each, and both carry index 6, so a lookup with 0 or -1 would
  // not find them.
  b.Add("Text5", 6, kText, 7800, 2640, 1335, 495, Sans(24), Align::Center);
  b.Add("Text6", 6, kText, 7800, 3240, 1335, 495, Sans(24), Align::Center);

  // The frame around the Outs, Tripples, Pairs and Singles rows.
  b.Add("Line1", -1, kLine, 0, 5880, 6840, 0);
  // The sides meet the bottom line at 2880 + 3000 = 5880. Inside lie the rows from y 3000 to 5280
  // + 495 = 5775, so moving one of those rows may mean moving the frame too.
  b.Add("Line2", -1, kLine, 6840, 2880, 0, 3000);
  b.Add("Line3", -1, kLine, 0, 2880, 6840, 0);
  b.Add("Line4", -1, kLine, 0, 2880, 0, 3000);
}

void AddTestControls(LayoutBuilder& b) {
  b.Add("Test1", -1, kButton, 4440, 960, 1695, 615, Serif(13.5, true), Align::Center,
        "Start 216 Test");
  b.Add("Start", -1, kButton, 6240, 960, 1815, 615, Serif(13.5, true), Align::Center,
        "Start Random Test");
  b.Add("Stop_clk", -1, kButton, 8160, 960, 975, 645, Serif(18, true), Align::Center, "Stop");
  b.Add("Pause", -1, kButton, 6840, 1680, 2295, 375, Serif(13.5, true), Align::Center, "Pause");
  b.Add("Help", -1, kButton, 6840, 2160, 2295, 405, Serif(13.5, true), Align::Center, "Help");
  // The Repeat indexes run against the screen order: 1 is "Less" on the left, 0 is "More" on the
  // right. Speed runs the other way, with 0 on the left.
  b.Add("Repeat", 1, kButton, 4680, 6000, 615, 495, Serif(9.75), Align::Center, "Less");
  b.Add("Repeat_count", -1, kText, 5280, 6000, 1695, 525, Sans(13.5), Align::Center, "0");
  b.Add("Repeat", 0, kButton, 6960, 6000, 615, 495, Serif(9.75), Align::Center, "More");
  b.Add("Speed", 0, kButton, 7680, 6000, 975, 495, Serif(9.75), Align::Center, "Slower Speed");
  b.Add("Delay_time", -1, kText, 8640, 6000, 1215, 465, Sans(13.5), Align::Center, "0");
  b.Add("Speed", 1, kButton, 9840, 6000, 975, 495, Serif(9.75), Align::Center, "Faster Speed");
  b.Add("Text8", -1, kText, 120, 6480, 7455, 375, Sans(12), Align::Left,
        "Vardello V2 - program and table photo by its developers")
      .enabled = false;
  b.Add("Text7", -1, kText, 7680, 6480, 3135, 360, Sans(12), Align::Center).visible = false;
  // A timer has nothing to place, hence the empty rectangle.
  b.Add("Timer1", -1, ControlKind::Timer, 0, 0, 0, 0);
}

void AddDice(LayoutBuilder& b) {
  for (int i = 0; i < 6; ++i) {
    // Two columns of three: indexes 0 to 2 on the left, 3 to 5 on the right. Box 4 gives 4 % 3 =
    // 1, so it stands at x 11160, y 1200 + 1560 = 2760. The boxes are 15 twips larger than the
    // step between rows, so neighbours overlap by that much.
    LayoutEntry& e = b.Add("TextDice", i, kText, i < 3 ? 9240 : 11160, 1200 + 1560 * (i % 3), 1575,
                           1560, {"Arial", 72, false}, Align::Center);
    // Boxes 3 and 5 are the exceptions; the other four keep the text box default.
    if (i == 3) e.back_color = 0x008080FF;
    if (i == 5) e.back_color = kLightBlue;
  }
}

void AddRangePanel(LayoutBuilder& b) {
  b.Add("Command1", -1, kButton, 10320, 120, 2295, 735, Sans(13.5), Align::Center,
        "Reset Range Tests");
  constexpr std::array<std::pair<int, std::string_view>, 4> queue{
      {{16680, "LESS"}, {17640, "Less"}, {19320, "More"}, {20280, "MORE"}}};
  for (int i = 0; i < 4; ++i) {
    const auto& q = queue[static_cast<std::size_t>(i)];
    // The captions differ partly in capitals alone, so the index is what tells the four buttons
    // apart: 0 and 1 for less, 2 and 3 for more.
    b.Add("CmdQueueSize", i, kButton, q.first, 0, 975, 495, Serif(9.75), Align::Center, q.second);
  }

  constexpr std::array<std::string_view, 5> sources{"Show Sum", "Show Both", "Show First",
                                                    "Show Second", "Show Absolute Delta"};
  for (int i = 0; i < 5; ++i) {
    LayoutEntry& e = b.Add("Cmd216DisplayMode", i, kGraphical, 18600, 2640 + 720 * i, 1215, 495,
                           kDefaultFont, Align::Center, sources[static_cast<std::size_t>(i)]);
    if (i == 0) e.back_color = kLightGreen;  // the selected mode of each group is marked green
  }
  b.Add("Cmd216DisplayMode2", 0, kGraphical, 21720, 2640, 1215, 495, kDefaultFont, Align::Center,
        "Show Counts")
      .back_color = kLightGreen;
  b.Add("Cmd216DisplayMode2", 1, kGraphical, 21720, 3240, 1215, 855, kDefaultFont, Align::Center,
        "Show Percentages");
  b.Add("Cmd216DisplayMode2", 2, kGraphical, 21720, 4200, 1215, 855, kDefaultFont, Align::Center,
        "Show Percentag Deviations");
  b.Add("Cmd216DisplayMode2", 3, kGraphical, 23640, 4080, 1215, 855, kDefaultFont, Align::Center,
        "Show Percentag Deviations")
      .visible = false;
  // Index 0, the one marked green, stands below index 1: y 1320 against 360.
  b.Add("Cmd216DisplayMode3", 0, kGraphical, 21720, 1320, 1215, 855, kDefaultFont, Align::Center,
        "Hit Rollls Only")
      .back_color = kLightGreen;
  b.Add("Cmd216DisplayMode3", 1, kGraphical, 21720, 360, 1215, 855, kDefaultFont, Align::Center,
        "All Rolls");
  constexpr std::array<std::string_view, 3> percents{
      "Show Percentages", "Show Percentage Deviations", "Show Worst Deviations Displayed"};
  for (int i = 0; i < 3; ++i) {
    b.Add("CmdShowPercent", i, kButton, 11160 + 1560 * i, 6240, 1215, 735, kDefaultFont,
          Align::Center, percents[static_cast<std::size_t>(i)]);
  }

  // These two boxes stand under entries 31 and 30 of kLabel1, in that order: index 0 under "(1 /
  // 216) %", index 1 under "(Current Index) / 216".
  b.Add("Txt_4_1_cur_index_div_216", 0, kText, 20160, 4800, 1215, 315, kDefaultFont, Align::Center);
  b.Add("Txt_4_1_cur_index_div_216", 1, kText, 20160, 5520, 2655, 405, Sans(12), Align::Center);

  // The hits panel.
  for (int i = 0; i <= 20; ++i) {
    int x = 0, y = 0, w = 1215, h = 495;
    Align align = Align::Left;
    if (i <= 7) {
      x = 14280, y = 480 + 720 * i;
    } else if (i >= 9 && i <= 15) {
      // Box 15 ends up at 480 + 720 * 6 = 4800. Box 18 takes the next step of the same column,
      // 5520, which is why it has a branch of its own.
      x = 15840, y = 480 + 720 * (i - 9);
    } else if (i == 18) {
      x = 15840, y = 5520;
    } else if (i == 19) {
      // The third column runs 19, 20, 16 from top to bottom, again in steps of 720.
      x = 18480, y = 480;
    } else if (i == 20) {
      x = 18480, y = 1200;
    } else if (i == 16) {
      x = 18480, y = 1920;
    } else if (i == 17) {
      x = 7320, y = 8160, w = 1095, h = 375, align = Align::Center;
    } else {  // 8
      // This branch catches whatever the tests above leave over. Within 0 to 20 that is only 8; an
      // index added past 20 without its own branch would land on the same spot.
      x = 7200, y = 13680, w = 1095, h = 375, align = Align::Center;
    }
    b.Add("Hits", i, kText, x, y, w, h, kDefaultFont, align);
  }

  for (int i = 0; i < 32; ++i) {
    const Placed& p = kLabel1[static_cast<std::size_t>(i)];
    LayoutEntry& e = b.Add("Label1", i, kLabel, p.x, p.y, p.width, p.height, kDefaultFont,
                           Align::Center, p.caption);
    // Entries 22 and 23 are the "0" and "00" captions, which stand between the two range tables
    // that AddRangeCounters places.
    if (i == 22 || i == 23) e.back_color = kLightGreen;
  }

  // The 216 grid and its large single box; rows step by 240 while boxes are 285 high.
  for (int i = 0; i < 216; ++i) {
    // Six boxes to a row make 36 rows. Box 7 falls in column 1 of row 1, at x 16920, y 6480; the
    // last, 215, at x 21720, y 14640.
    b.Add("Txt_216_delta", i, kText, 15720 + 1200 * (i % 6), 6240 + 240 * (i / 6), 1215, 285,
          kDefaultFont, Align::Center);
  }
  // Shares the array with the grid, so a loop over the 216 cells must stop at index 215.
  b.Add("Txt_216_delta", 216, kText, 20160, 2640, 1215, 885, Sans(24, true), Align::Center);
}

// Fills a grid row by row with indexes from 0, in steps of 960 across and 360 down. With x0 120,
// y0 7200 and per_row 6, box 7 goes to x 1080, y 7560. per_row must not be zero, since it divides
// the index.
void AddBlock(LayoutBuilder& b, std::string_view name, int count, int x0, int y0, int per_row) {
  for (int i = 0; i < count; ++i) {
    b.Add(name, i, kText, x0 + 960 * (i % per_row), y0 + 360 * (i / per_row), 975, 285,
          kDefaultFont, Align::Center);
  }
}

void AddRangeCounters(LayoutBuilder& b) {
  AddBlock(b, "Txt_4_1", 36, 120, 7200, 6);
  // Indexes 36 and 37 continue the block as a seventh column, 120 + 960 * 6 = 5880, in its first
  // two rows.
  b.Add("Txt_4_1", 36, kText, 5880, 7200, 975, 285, kDefaultFont, Align::Center);
  b.Add("Txt_4_1", 37, kText, 5880, 7560, 975, 285, kDefaultFont, Align::Center);
  AddBlock(b, "Txt_4_1_dev", 36, 9720, 7200, 6);
  // Here the extra pair stands left of its block, at 9720 - 960 = 8760, so that the "0" and "00"
  // labels lie between both pairs.
  b.Add("Txt_4_1_dev", 36, kText, 8760, 7200, 975, 285, kDefaultFont, Align::Center);
  b.Add("Txt_4_1_dev", 37, kText, 8760, 7560, 975, 285, kDefaultFont, Align::Center);
  // Four rows of 16. The two boxes after it are no further cells: 64 stands beside "(Over 64
  // Total)" and 65, above it, beside "(Worst Delta)".
  AddBlock(b, "Txt_4_1_delta", 64, 120, 9480, 16);
  b.Add("Txt_4_1_delta", 64, kText, 12240, 11400, 975, 285, kDefaultFont, Align::Center);
  b.Add("Txt_4_1_delta", 65, kText, 12240, 11040, 975, 285, kDefaultFont, Align::Center);
  // The 1 to 36 range has no "0" and "00", so these two blocks get no extra pair.
  AddBlock(b, "Txt_3_3", 36, 120, 12720, 6);
  AddBlock(b, "Txt_3_3_dev", 36, 9720, 12720, 6);

  b.Add("Txt_4_1_cur_index_div_38", -1, kText, 6240, 8880, 3135, 405, Sans(12), Align::Center);
  b.Add("Txt_4_1_cur_index_div_36", -1, kText, 6240, 14400, 3135, 405, Sans(12), Align::Center);
  b.Add("CmdStartRandDistTest", -1, kButton, 3840, 11040, 2895, 1335, Sans(13.5, true),
        Align::Center, "Start Direct Random Feed Test");
  b.Add("CmdStartMostWorstBeginTest", -1, kButton, 7200, 11040, 3735, 975, Sans(13.5, true),
        Align::Center, "Start Most Worst BeginTest");
  b.Add("TxtStartMostWorstBeginTest", -1, kText, 7200, 12000, 8295, 375, Sans(9.75), Align::Center);
  b.Add("TxtDivider", -1, kText, 14760, 11280, 615, 330, Sans(9.75, true), Align::Center);
}

std::vector<LayoutEntry> BuildMainLayout() {
  LayoutBuilder b;
  LayoutEntry& window =
      b.Add("Vardello", -1, ControlKind::Window, 0, 0, kMainClientWidth, kMainClientHeight,
            kDefaultFont, Align::Left, "Vardello V2 - 3-Dice mapping into 1 to 38 range");
  // Must come before AddScoreboard, whose first Add may move the entries and leave this reference
  // dangling.
  window.back_color = kIdleBackColor;
  AddScoreboard(b);
  AddTestControls(b);
  AddDice(b);
  AddRangePanel(b);
  AddRangeCounters(b);
  return b.Take();
}

std::vector<LayoutEntry> BuildPhotoLayout() {
  LayoutBuilder b;
  // The caption is short enough for the title bar of a window this narrow, beside its buttons.
  LayoutEntry& window =
      b.Add("Help_1", -1, ControlKind::Window, 0, 0, kPhotoClientWidth, kPhotoClientHeight,
            kDefaultFont, Align::Left, "The table at Kestrelwood Casino, Lark Hollow, Nevada");
  // The photo window starts hidden, and its back colour stays the button face that Add gave it.
  window.visible = false;
  // Leaves 7725 - 7695 = 30 twips free on the right and 5790 - 5775 = 15 at the bottom of the
  // client area.
  b.Add("Picture1", -1, ControlKind::PictureBox, 0, 0, 7695, 5775);
  return b.Take();
}

}  // namespace

const std::vector<LayoutEntry>& MainLayout() {
  // Built on the first call; the static keeps the returned reference valid until the program ends.
  static const std::vector<LayoutEntry> layout = BuildMainLayout();
  return layout;
}

const std::vector<LayoutEntry>& PhotoLayout() {
  static const std::vector<LayoutEntry> layout = BuildPhotoLayout();
  return layout;
}

}  // namespace vardello
