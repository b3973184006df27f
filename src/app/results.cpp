// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/results.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace vardello {

namespace {

// Takes the window's boxes as text into plain structs, turns those structs into typed JSON, and
// separately groups raw counts with their expected weights for goodness-of-fit tests.
// SettingsJson, ScoreboardJson and HitsJson work from a filled WindowResults alone, so
// ReadWindowResults must run first, while the boxes still hold the run to be reported.
// ReadFitCounts bypasses the boxes: it takes its counts from the statistics table and the range
// experiment and hands them to FitCountsFrom, which needs no program. The small parsers turn a
// text that does not fit its type into null, so one odd box does not spoil the rest of the JSON.
struct SlotInfo {
  const char* key;
  SlotType type;
  int label;  // Hits(slot) stands by Label1(label)
};

// The position in this table is the Hits index, so the order must not change. The label numbers
// follow another order: slot 8 stands by Label1(16) and slot 9 by Label1(8). The keys become JSON
// member names and must stay distinct.
constexpr std::array<SlotInfo, 21> kSlots{{
    {"hit_count", SlotType::Integer, 0},
    {"current_index", SlotType::Integer, 1},
    {"hit_percent", SlotType::Number, 2},
    {"last_hit", SlotType::Integer, 3},
    {"delta", SlotType::Integer, 4},
    {"delta_sum", SlotType::Integer, 5},
    {"mean_delta", SlotType::Number, 6},
    {"current_color", SlotType::Integer, 7},
    {"one_in_36_percent", SlotType::Number, 16},
    {"first", SlotType::Integer, 8},
    {"second", SlotType::Integer, 9},
    {"both", SlotType::Integer, 12},
    {"tie_breaker", SlotType::Boolean, 11},
    {"first_percent", SlotType::Number, 10},
    {"second_percent", SlotType::Number, 13},
    {"start_index", SlotType::Integer, 14},
    {"loops_through_test", SlotType::Integer, 15},
    {"one_in_38_percent", SlotType::Number, 17},
    {"highest_start_index", SlotType::Integer, 18},
    {"queue_size", SlotType::Integer, 21},
    {"extended_area_size", SlotType::Integer, 24},
}};

// Entry k names category k + 1. The first five are the primary categories, in the order of
// kPrimaryWeights: "pairs" is entry 3, category 4, with weight 90.
constexpr std::array<const char*, 12> kRowKeys = {
    "seven_outs", "tripple_outs", "tripples", "pairs",        "singles",       "total",
    "outs",       "green",        "black",    "other_single", "four_five_six", "one_two_three"};

// The chances of the five primary categories among the 216 ordered throws.
constexpr std::array<double, 5> kPrimaryWeights = {24, 2, 4, 90, 96};

using json = nlohmann::ordered_json;

// The whole text must be the number. A leading space or plus sign, a trailing character or a value
// beyond 64 bits gives null: "216" gives 216, but "216 " gives null.
json IntegerIn(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return nullptr;
  return value;
}

// A real as the window writes it: in general form or a pattern, a percentage as its number of
// percent, with the window's decimal separator.
json NumberIn(std::string text, char separator) {
  // The value stays in percent: "2.5%" becomes 2.5, not 0.025.
  if (!text.empty() && text.back() == '%') text.pop_back();
  // std::from_chars knows only the point, whatever the locale, so "2,5" must become "2.5" first. A
  // text with two separators then stops at the second and gives null.
  if (separator != '.') {
    for (char& c : text) {
      if (c == separator) c = '.';
    }
  }
  if (text.empty() || text.front() == '+') return nullptr;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return nullptr;
  return value;
}

json BooleanIn(std::string_view text) {
  // Only the start of the text is compared, case-sensitively, so anything may follow the word.
  if (text.rfind("True", 0) == 0) return true;
  if (text.rfind("False", 0) == 0) return false;
  return nullptr;
}

json Typed(const std::string& text, SlotType type, char separator) {
  switch (type) {
    case SlotType::Integer:
      return IntegerIn(text);
    case SlotType::Number:
      return NumberIn(text, separator);
    case SlotType::Boolean:
      return BooleanIn(text);
  }
  return nullptr;
}

json OptionalNumber(const std::optional<std::string>& text, char separator) {
  return text ? NumberIn(*text, separator) : json(nullptr);
}

}  // namespace

WindowResults ReadWindowResults(Vardello& app) {
  WindowResults results;
  MainForm& form = app.Form();
  results.decimal_separator = form.decimal_separator;
  results.repeat_count = form.Repeat_count.Text();
  results.delay_time = form.Delay_time.Text();
  // An empty text marks the hidden box; SettingsJson turns it into null.
  results.update_each = form.Text7.Visible() ? form.Text7.Text() : "";

  for (int i = 1; i <= 12; ++i) {
    // Categories count from 1, the control arrays from 0.
    const int k = i - 1;
    ScoreboardRow row;
    row.category = i;
    row.key = kRowKeys[static_cast<std::size_t>(k)];
    row.name = form.LabDesc(k).Caption();
    row.count = form.TextCntOnTst(k).Text();
    // Some rows lack these boxes, so Has is asked before the box is read.
    if (form.TextPct.Has(k)) row.percent = form.TextPct(k).Text();
    if (form.TextOutRat.Has(k)) row.payoff = form.TextOutRat(k).Text();
    results.scoreboard.push_back(std::move(row));
  }
  results.rolls_since_out = form.Text5(6).Text();
  results.most_rolls_since_out = form.Text6(6).Text();
  for (int slot = 0; slot < static_cast<int>(kSlots.size()); ++slot) {
    const SlotInfo& info = kSlots[static_cast<std::size_t>(slot)];
    results.hits.push_back(HitsBox{slot, info.key, info.type, form.Label1(info.label).Caption(),
                                   form.Hits(slot).Text()});
  }
  const StatsTable& stats = app.Stats();
  // The five primary categories share out all 216 ordered throws (24 + 2 + 4 + 90 + 96), so their
  // counts add up to the throws. Adding the sub-categories would count Pairs and Singles twice.
  for (int i = 1; i <= 5; ++i) results.last_test_throws += stats(i).Count;
  return results;
}

// The counts are copied into the fits, so the spans need to live only until this returns.
std::vector<FitCounts> FitCountsFrom(const FitCountsSource& source) {
  const auto count = [&source](int category) -> std::int64_t {
    return source.categories[static_cast<std::size_t>(category - 1)];
  };
  std::vector<FitCounts> fits;

  FitGroup primary;
  for (int i = 1; i <= 5; ++i) primary.observed.push_back(count(i));
  primary.weights.assign(kPrimaryWeights.begin(), kPrimaryWeights.end());
  fits.push_back({"categories", "categories", "last test", {std::move(primary)}});

  // The sub-categories split the Pairs (Green 42, Black 42, White 6 of the 90) and the Singles
  // (Other Single 84, 4-5-6 6, 1-2-3 6 of the 96). Each split is weighed within its own
  // primary count, so this fit asks only how the Pairs and the Singles divide, and does not
  // count again what the primary fit already weighs (how many Pairs and Singles there were).
  const std::int64_t white = count(kPairs) - count(kGreen) - count(kBlack);
  FitGroup pairs{{count(kGreen), count(kBlack), white}, {42, 42, 6}};
  FitGroup singles{{count(kOtherSingle), count(kFourFiveSix), count(kOneTwoThree)}, {84, 6, 6}};
  fits.push_back(
      {"sub_categories", "sub-categories", "last test", {std::move(pairs), std::move(singles)}});

  // Each ordered throw is equally likely, so the cells all weigh the same.
  fits.push_back(
      {"cells_216",
       "216 cells",
       "all tests",
       {{{source.cells_216.begin(), source.cells_216.end()}, std::vector<double>(216, 1.0)}}});
  fits.push_back(
      {"map_numbers",
       "map numbers 1-36",
       "all tests",
       {{{source.map_numbers.begin(), source.map_numbers.end()}, std::vector<double>(36, 1.0)}}});
  fits.push_back({"range_numbers",
                  "range numbers 1-38",
                  "all tests",
                  {{{source.range_numbers.begin(), source.range_numbers.end()},
                    std::vector<double>(38, 1.0)}}});
  return fits;
}

std::vector<FitCounts> ReadFitCounts(Vardello& app) {
  const StatsTable& stats = app.Stats();
  const RangeTestState& state = app.Range().State();
  std::array<std::int64_t, 12> categories{};
  for (int i = 1; i <= 12; ++i) categories[static_cast<std::size_t>(i - 1)] = stats(i).Count;
  std::array<std::int64_t, 216> cells{};
  for (std::size_t c = 0; c < 216; ++c) cells[c] = state.CellCounts[c][kCellAll];
  // Both counter arrays are numbered from 1, so the spans skip element 0; the cells count from 0.
  return FitCountsFrom({categories, cells,
                        std::span<const std::int64_t, 36>(state.MapIndexCounts.data() + 1, 36),
                        std::span<const std::int64_t, 38>(state.Range38Counts.data() + 1, 38)});
}

json SettingsJson(const WindowResults& results) {
  json settings;
  settings["repeat_count"] = IntegerIn(results.repeat_count);
  settings["delay_seconds"] = NumberIn(results.delay_time, results.decimal_separator);
  // "Update each 10000 rolls": the number of throws between two refreshes at full speed.
  json update_each = nullptr;
  const std::string_view text = results.update_each;
  const std::size_t first = text.find_first_of("0123456789");
  if (first != std::string_view::npos) {
    // For "Update each 10000 rolls" first is 12 and last is 17, which cuts out "10000". If the
    // digits run to the end, last is npos and substr stops at the end of the text. Only the first
    // run of digits counts.
    const std::size_t last = text.find_first_not_of("0123456789", first);
    update_each = IntegerIn(text.substr(first, last - first));
  }
  settings["update_each"] = update_each;
  settings["update_each_text"] =
      results.update_each.empty() ? json(nullptr) : json(results.update_each);
  return settings;
}

json ScoreboardJson(const WindowResults& results) {
  const char separator = results.decimal_separator;
  json scoreboard;
  // This number comes from the statistics table, not from a box, so it needs no parsing and is
  // never null.
  scoreboard["throws"] = results.last_test_throws;
  json rows = json::array();
  for (const ScoreboardRow& row : results.scoreboard) {
    rows.push_back({{"category", row.category},
                    {"key", row.key},
                    {"name", row.name},
                    {"count", IntegerIn(row.count)},
                    {"percent", OptionalNumber(row.percent, separator)},
                    {"payoff", OptionalNumber(row.payoff, separator)}});
  }
  scoreboard["rows"] = std::move(rows);
  scoreboard["rolls_since_out"] = IntegerIn(results.rolls_since_out);
  scoreboard["most_rolls_since_out"] = IntegerIn(results.most_rolls_since_out);
  return scoreboard;
}

json HitsJson(const WindowResults& results) {
  // Starting from an object makes an empty panel come out as {} rather than null.
  json hits = json::object();
  for (const HitsBox& slot : results.hits) {
    hits[slot.key] = {{"slot", slot.slot},
                      {"label", slot.label},
                      {"value", Typed(slot.text, slot.type, results.decimal_separator)},
                      {"text", slot.text}};
  }
  return hits;
}

}  // namespace vardello
