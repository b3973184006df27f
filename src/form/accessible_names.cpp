// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form/accessible_names.h"

#include <array>

namespace vardello {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The design caption of a label of the main window.
std::string LabelCaption(std::string_view name, int index) {
  for (const LayoutEntry& e : MainLayout()) {
    if (e.name == name && e.index == index) return std::string(Trimmed(e.text));
  }
  return {};
}

std::string RowCaption(int row) { return LabelCaption("LabDesc", row); }

// The caption label beside each box of the hits panel, by the box's index.
constexpr std::array<int, 21> kHitsLabel{0,  1,  2,  3,  4,  5,  6,  7,  16, 8, 9,
                                         12, 11, 10, 13, 14, 15, 17, 18, 21, 24};

// The ordered throw that a cell of the 216 grid stands for, first die slowest.
std::string ThrowOfCell(int cell) {
  return std::to_string(cell / 36 + 1) + "-" + std::to_string(cell / 6 % 6 + 1) + "-" +
         std::to_string(cell % 6 + 1);
}

const char* const kDieOrdinals[] = {"First", "Second", "Third"};

}  // namespace

std::string AccessibleName(const LayoutEntry& control, std::string_view caption) {
  const std::string_view name = control.name;
  const int i = control.index;
  const std::string shown(Trimmed(caption));

  // The scoreboard: each row's label, then its boxes by what they hold.
  if (name == "LabDesc") return RowCaption(i);
  if (name == "TextCntOnTst") return RowCaption(i) + " count";
  if (name == "TextPct") return RowCaption(i) + " percent";
  if (name == "TextOutRat") return RowCaption(i) + " payoff";
  if (name == "LabWhiteRol") {
    // Colour squares on either side of the Pairs, Black and Green labels.
    static const char* const kSquares[] = {"Pairs colour, right", "Pairs colour, left",
                                           "Black colour, right", "Black colour, left",
                                           "Green colour, right", "Green colour, left"};
    return i >= 0 && i < 6 ? kSquares[i] : std::string();
  }
  if (name == "LabRols") return LabelCaption("LabRols", i);
  if (name == "Text5") return LabelCaption("LabRols", 0) + " count";
  if (name == "Text6") return LabelCaption("LabRols", 1) + " count";
  if (name == "Line1") return "Scoreboard frame, bottom";
  if (name == "Line2") return "Scoreboard frame, right";
  if (name == "Line3") return "Scoreboard frame, top";
  if (name == "Line4") return "Scoreboard frame, left";

  // The test controls.
  if (name == "Repeat") return shown + " repeats";
  if (name == "Repeat_count") return "Repeat count";
  if (name == "Delay_time") return "Seconds between rolls";
  if (name == "Text7") return "Rolls between updates";
  if (name == "Text8") return "Credits";
  if (name == "TextDice") {
    if (i >= 0 && i < 3) return std::string(kDieOrdinals[i]) + " die";
    if (i >= 3 && i < 6) return std::string(kDieOrdinals[i - 3]) + " die of the range test";
    return {};
  }

  // The range-test panel.
  if (name == "CmdQueueSize") {
    static const char* const kSteps[] = {" (two thirds)", " (one less)", " (one more)",
                                         " (half again)"};
    return "Queue Size " + shown + (i >= 0 && i < 4 ? kSteps[i] : "");
  }
  if (name == "Cmd216DisplayMode" || name == "Cmd216DisplayMode3") return "216 grid " + shown;
  if (name == "Cmd216DisplayMode2") {
    // Member 3 is a hidden second "Show Percentag Deviations".
    return "216 grid " + shown + (i == 3 ? " (spare)" : "");
  }
  if (name == "CmdShowPercent") return "Range counters " + shown;
  if (name == "Txt_216_delta") {
    return i < 216 ? "216 grid " + ThrowOfCell(i) : "216 grid cell of the throw";
  }
  if (name == "Txt_4_1_cur_index_div_216")
    return LabelCaption("Label1", i == 0 ? 31 : 30) + " value";
  if (name == "Hits") {
    return i >= 0 && i < 21 ? LabelCaption("Label1", kHitsLabel[i]) + " value" : std::string();
  }
  if (name == "Label1") {
    // "0" and "00" caption the rows of the range numbers 37 and 38.
    if (i == 22) return "Range 37 (0)";
    if (i == 23) return "Range 38 (00)";
    return LabelCaption("Label1", i);
  }

  // The range delta counters.
  if (name == "Txt_4_1") return "Range " + std::to_string(i + 1) + " count";
  if (name == "Txt_4_1_dev") return "Range " + std::to_string(i + 1) + " share";
  if (name == "Txt_3_3") return "Map " + std::to_string(i + 1) + " count";
  if (name == "Txt_3_3_dev") return "Map " + std::to_string(i + 1) + " share";
  if (name == "Txt_4_1_delta") {
    if (i < 64) return "Gap " + std::to_string(i + 1) + " count";
    return LabelCaption("Label1", i == 64 ? 27 : 28) + " value";
  }
  if (name == "Txt_4_1_cur_index_div_38") return LabelCaption("Label1", 20) + " value";
  if (name == "Txt_4_1_cur_index_div_36") return LabelCaption("Label1", 19) + " value";
  if (name == "TxtStartMostWorstBeginTest") return "Most Worst BeginTest result";
  if (name == "TxtDivider") return LabelCaption("Label1", 29) + " value";

  if (name == "Picture1") return "Photograph of the table";

  if (control.kind == ControlKind::Timer) return {};
  // The window, the other buttons and the picture: their caption as it is now.
  return shown.empty() ? std::string(name) : shown;
}

std::string MarkDescription(const LayoutEntry& control, Color color) {
  const std::string_view name = control.name;
  if (name == "Txt_216_delta" && control.index < 216) {
    if (color == kLightRed) return "marked red: highest cell";
    if (color == kLightGreen) return "marked green: lowest cell";
  } else if (name == "Txt_4_1_dev" || name == "Txt_3_3_dev") {
    // Red is the worst number; with the worst counts shown, red and green also say which
    // way the number was worst more often.
    if (color == kLightRed) return "marked red: worst number, or worst above its share more often";
    if (color == kLightGreen) return "marked green: worst below its share more often";
  } else if (name == "LabDesc") {
    if (color == kRed) return "marked red: a category of the last throw";
    if (color == kWhite) return "marked white: the last throw was a White pair";
  }
  return {};
}

}  // namespace vardello
