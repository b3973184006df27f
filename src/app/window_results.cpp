// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_results.h"

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "core/number_text.h"
#include "stats/scoreboard.h"

namespace vardello {

namespace {

struct SlotInfo {
  const char* key;
  SlotType type;
  int label;  // Hits(slot) stands by Label1(label)
};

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

constexpr std::array<const char*, 12> kRowKeys = {
    "seven_outs", "tripple_outs", "tripples", "pairs",        "singles",       "total",
    "outs",       "green",        "black",    "other_single", "four_five_six", "one_two_three"};

// The chances of the five primary categories among the 216 ordered throws.
constexpr std::array<double, 5> kPrimaryWeights = {24, 2, 4, 90, 96};

using json = nlohmann::ordered_json;

json IntegerIn(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return nullptr;
  return value;
}

// A real as the window writes it: in general form or a pattern, a percentage as its number of
// percent, with the window's decimal separator.
json NumberIn(std::string text, char separator) {
  if (!text.empty() && text.back() == '%') text.pop_back();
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

WindowResults CountedResults(Vardello& app) {
  WindowResults results;
  const MainForm& form = app.Form();
  const RunSettings& settings = app.Settings();
  const StatsTable& stats = app.Stats();
  const char separator = form.decimal_separator;
  results.decimal_separator = separator;
  // The settings as the program holds them, written as the refresh writes them.
  results.repeat_count = IntText(settings.RepeatCount);
  results.delay_time = GeneralNumber(settings.DelayMs / 1000.0, separator);
  results.update_each = app.UpdateEachLine();

  for (int i = 1; i <= 5; ++i) results.last_test_throws += stats(i).Count;
  // The shares of the test as far as it has gone: every throw tallied falls in one of the
  // five primary categories.
  const std::int64_t n = results.last_test_throws;
  for (int i = 1; i <= 12; ++i) {
    const int k = i - 1;
    ScoreboardRow row;
    row.category = i;
    row.key = kRowKeys[static_cast<std::size_t>(k)];
    row.name = form.LabDesc(k).Caption();
    row.count = IntText(i == kTotal ? n : stats(i).Count);
    if (form.TextPct.Has(k)) row.percent = PercentText(stats, i, n, separator).value_or("");
    if (form.TextOutRat.Has(k)) row.payoff = PayoffText(stats, i, n, separator).value_or("");
    results.scoreboard.push_back(std::move(row));
  }
  results.rolls_since_out = IntText(stats(kOuts).RollsSinceOut);
  results.most_rolls_since_out = IntText(stats(kOuts).MostRollsSinceOut);

  RangeExperiment& range = app.Range();
  const bool queue_set_up = range.State().QueueSetUp();
  NumberText text;
  for (int slot = 0; slot < static_cast<int>(kSlots.size()); ++slot) {
    const SlotInfo& info = kSlots[static_cast<std::size_t>(slot)];
    std::string shown;
    if (slot == kSlotQueueSize && !queue_set_up) {
      // No queue since start-up or a reset: the box holds the size the next test takes, as
      // typed or set by the size buttons; it is the setting, not a count.
      shown = form.Hits(slot).Text();
    } else if (slot == kSlotQueueSize) {
      shown = IntText(range.State().QueueSize);
    } else {
      range.HitsText(slot, text);
      shown = std::string(text.View());
    }
    results.hits.push_back(
        HitsBox{slot, info.key, info.type, form.Label1(info.label).Caption(), std::move(shown)});
  }
  return results;
}

std::vector<FitCounts> FitCountsFrom(std::span<const std::int64_t, 12> categories) {
  const auto count = [&categories](int category) -> std::int64_t {
    return categories[static_cast<std::size_t>(category - 1)];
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

  return fits;
}

std::vector<FitCounts> CategoryFitCounts(const RangeCounts& counts) {
  std::array<std::int64_t, 13> category{};
  for (int cell = 0; cell < 216; ++cell) {
    const Classification c = ClassifyCell(cell);
    const std::int64_t n = counts.cells[static_cast<std::size_t>(cell)];
    category[static_cast<std::size_t>(c.primary)] += n;
    category[static_cast<std::size_t>(c.sub)] += n;
  }
  const auto count = [&category](int i) { return category[static_cast<std::size_t>(i)]; };
  std::vector<FitCounts> fits;
  FitGroup primary;
  for (int i = 1; i <= 5; ++i) primary.observed.push_back(count(i));
  primary.weights.assign(kPrimaryWeights.begin(), kPrimaryWeights.end());
  fits.push_back({"categories", "categories", "random throws", {std::move(primary)}});
  // Split within the Pairs and within the Singles, as for the last test.
  const std::int64_t white = count(kPairs) - count(kGreen) - count(kBlack);
  FitGroup pairs{{count(kGreen), count(kBlack), white}, {42, 42, 6}};
  FitGroup singles{{count(kOtherSingle), count(kFourFiveSix), count(kOneTwoThree)}, {84, 6, 6}};
  fits.push_back({"sub_categories",
                  "sub-categories",
                  "random throws",
                  {std::move(pairs), std::move(singles)}});
  return fits;
}

std::vector<FitCounts> ReadFitCounts(Vardello& app) {
  const StatsTable& stats = app.Stats();
  std::array<std::int64_t, 12> categories{};
  for (int i = 1; i <= 12; ++i) categories[static_cast<std::size_t>(i - 1)] = stats(i).Count;
  return FitCountsFrom(categories);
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
