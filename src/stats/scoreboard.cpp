// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/scoreboard.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/colors.h"
#include "core/number_text.h"
#include "stats/classify.h"

namespace vardello {

namespace {

// Percentages of a row: three decimals, or two for a row that holds every throw (100.00%).
constexpr std::string_view kRowPercent3 = "00.000%";
constexpr std::string_view kRowPercent2 = "00.00%";

}  // namespace

std::optional<std::string> PercentText(const StatsTable& table, int category, std::int64_t n,
                                       char separator) {
  if (category == kTotal || n <= 0) return std::nullopt;
  const std::int64_t count = table(category).Count;
  return FormatPattern(static_cast<double>(count) / static_cast<double>(n),
                       count == n ? kRowPercent2 : kRowPercent3, separator);
}

// What a bet on each category wins against what it loses, as a percentage of break-even.
// Sums are taken wide so that no count of a long test can overflow them.
std::optional<std::string> PayoffText(const StatsTable& table, int category, std::int64_t n,
                                      char separator) {
  const auto c = [&table](int i) -> std::int64_t { return table(i).Count; };
  if (category == kSingles || category == kGreen || category == kBlack) {
    if (n <= 0) return std::nullopt;
    if (category == kSingles) {
      // Singles pay 1 to 1, 4-5-6 pays 3 to 1 and 1-2-3 pays 2 to 1, against every other
      // throw.
      const std::int64_t singles = c(kOtherSingle) + c(kFourFiveSix) + c(kOneTwoThree);
      if (n <= singles) return std::nullopt;
      const std::int64_t won = c(kOtherSingle) + 3 * c(kFourFiveSix) + 2 * c(kOneTwoThree);
      return FormatPattern(static_cast<double>(won) / static_cast<double>(n - singles),
                           kRowPercent2, separator);
    }
    // Green and Black pay 4 to 1, against every throw that is not of their colour.
    if (n <= c(category)) return std::nullopt;
    return FormatPattern(
        static_cast<double>(4 * c(category)) / static_cast<double>(n - c(category)), kRowPercent3,
        separator);
  }
  if (category != kTripples && category != kPairs) return std::nullopt;
  // A Tripple bet pays 20 to 1 on one of four Tripples and a Pair bet 8 to 1 on one of 30 pair
  // sets; both ride until an Out, so they are weighed against the Outs.
  const std::int64_t outs = c(kSevenOuts) + c(kTrippleOuts);
  if (outs <= 0) return std::nullopt;
  const double o = static_cast<double>(outs);
  return category == kTripples
             ? FormatPattern(static_cast<double>(c(kTripples)) / o / 4 * 20, kRowPercent2,
                             separator)
             : FormatPattern(static_cast<double>(c(kPairs)) / o / 30 * 8, kRowPercent2, separator);
}

namespace {

void WriteCounts(const StatsTable& table, MainForm& form, std::int32_t n, char separator) {
  for (int i = 1; i <= 12; ++i) {
    if (i == kTotal) continue;
    form.TextCntOnTst(i - 1).SetText(IntText(table(i).Count));
    if (std::optional<std::string> text = PercentText(table, i, n, separator)) {
      form.TextPct(i - 1).SetText(*text);
    }
  }
}

void WritePayoffs(const StatsTable& table, MainForm& form, std::int32_t n, char separator) {
  for (const int i : kPayoffRows) {
    if (std::optional<std::string> text = PayoffText(table, i, n, separator)) {
      form.TextOutRat(i - 1).SetText(*text);
    }
  }
}

// The captions of the last throw's categories turn red, and the squares beside "Pairs",
// "Green" and "Black" tell the kind of Pair; a White pair whitens the squares and the Green and
// Black captions.
void WriteMarks(const StatsTable& table, MainForm& form, bool mark) {
  std::array<Color, 12> caption{};
  caption.fill(kButtonFace);
  if (!mark) {
    for (int k = 0; k < 12; ++k) form.LabDesc(k).SetBackColor(kButtonFace);
    return;
  }
  for (int j = 1; j <= 12; ++j) {
    if (table(j).Hit) caption[static_cast<std::size_t>(j - 1)] = kRed;
  }
  std::array<Color, 6> square{};
  square.fill(kButtonFace);
  if (table(kPairs).Hit) {
    const bool green = table(kGreen).Hit;
    const bool black = table(kBlack).Hit;
    if (green) {
      for (const int k : {0, 1, 4, 5}) square[static_cast<std::size_t>(k)] = kGreenPair;
    } else {
      for (const int k : {0, 1, 2, 3}) square[static_cast<std::size_t>(k)] = kOtherPair;
    }
    if (!green && !black) {
      caption[kGreen - 1] = kWhite;
      caption[kBlack - 1] = kWhite;
      square.fill(kWhite);
    }
  }
  for (int k = 0; k < 12; ++k) form.LabDesc(k).SetBackColor(caption[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 6; ++k) form.LabWhiteRol(k).SetBackColor(square[static_cast<std::size_t>(k)]);
}

}  // namespace

void WriteScoreboard(const StatsTable& table, MainForm& form, const DiceRoll& dice,
                     std::int32_t roll_number, std::int16_t category, std::int32_t delay_ms,
                     std::int32_t repeat_count) {
  const char separator = form.decimal_separator;
  if (roll_number == 0) {
    for (const int i : kPayoffRows) form.TextOutRat(i - 1).SetText("");
  }
  form.Delay_time.SetText(GeneralNumber(delay_ms / 1000.0, separator));
  form.Repeat_count.SetText(IntText(repeat_count));
  for (int i = 1; i <= 3; ++i) form.TextDice(i - 1).SetText(IntText(dice(i)));

  WriteCounts(table, form, roll_number, separator);
  WritePayoffs(table, form, roll_number, separator);

  const CategoryStats& outs = table(kOuts);
  form.Text5(kOuts - 1).SetText(IntText(outs.RollsSinceOut));
  form.Text6(kOuts - 1).SetText(IntText(outs.MostRollsSinceOut));
  std::int64_t total = 0;
  for (int i = kSevenOuts; i <= kSingles; ++i) total += table(i).Count;
  form.TextCntOnTst(kTotal - 1).SetText(IntText(total));

  WriteMarks(table, form, category > 0);
}

bool ScoreboardWritesEveryBox(const StatsTable& table, std::int32_t roll_number) {
  // The denominators of WriteCounts and WritePayoffs.
  const auto c = [&table](int i) -> std::int64_t { return table(i).Count; };
  const std::int64_t n = roll_number;
  const std::int64_t singles = c(kOtherSingle) + c(kFourFiveSix) + c(kOneTwoThree);
  return n > 0 && n > singles && n > c(kGreen) && n > c(kBlack) &&
         c(kSevenOuts) + c(kTrippleOuts) > 0;
}

}  // namespace vardello
