#include "cli/report.h"

#include <array>
#include <boost/math/distributions/chi_squared.hpp>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/options.h"
#include "core/number_text.h"

namespace vardello {

namespace {

// The caption beside each box of the hits panel: Hits(slot) stands by Label1(kHitsLabel[slot]).
constexpr std::array<int, 21> kHitsLabel = {0,  1,  2,  3,  4,  5,  6,  7,  16, 8, 9,
                                            12, 11, 10, 13, 14, 15, 17, 18, 21, 24};

// The chances of the five primary categories among the 216 ordered throws.
constexpr std::array<double, 5> kPrimaryWeights = {24, 2, 4, 90, 96};

std::vector<double> Even(std::size_t cells) { return std::vector<double>(cells, 1.0); }

template <std::size_t N, typename T>
std::vector<std::int64_t> Counts(const std::array<T, N>& counts, std::size_t first,
                                 std::size_t cells) {
  std::vector<std::int64_t> out;
  out.reserve(cells);
  for (std::size_t i = first; i < first + cells; ++i) out.push_back(counts[i]);
  return out;
}

std::string Printf(const char* format, double value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return buffer.data();
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

// A box's text as JSON: a whole number, a percentage (as its number of percent), a decimal
// number, or else the text itself; an empty box is null.
nlohmann::ordered_json TextValue(const std::string& text) {
  if (text.empty()) return nullptr;
  std::string_view body = text;
  const bool percent = body.back() == '%';
  if (percent) body.remove_suffix(1);
  bool numeric = !body.empty();
  bool integer = true;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-' && i == 0 && body.size() > 1) continue;
    if (c == '.' && i > 0 && i + 1 < body.size()) {
      integer = false;
      continue;
    }
    numeric = false;
    break;
  }
  if (numeric && integer && !percent) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc() && end == body.data() + body.size()) return value;
  }
  if (numeric) {
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc() && end == body.data() + body.size()) return value;
  }
  return text;
}

nlohmann::ordered_json OptionalText(const std::optional<std::string>& text) {
  return text ? TextValue(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

FitSection GoodnessOfFit(std::string key, std::string title, std::string scope,
                         const std::vector<FitGroup>& groups) {
  FitSection section;
  section.key = std::move(key);
  section.title = std::move(title);
  section.scope = std::move(scope);
  double statistic = 0;
  int df = 0;
  for (const FitGroup& group : groups) {
    std::int64_t total = 0;
    double weight_sum = 0;
    for (std::int64_t o : group.observed) total += o;
    for (double w : group.weights) weight_sum += w;
    section.total += total;
    if (total == 0 || weight_sum <= 0) continue;
    int cells = 0;
    for (std::size_t i = 0; i < group.observed.size(); ++i) {
      // Total times weight first, so that a count that meets its chance exactly gives 0.
      const double expected = static_cast<double>(total) * group.weights[i] / weight_sum;
      if (expected <= 0) continue;
      const double d = static_cast<double>(group.observed[i]) - expected;
      statistic += d * d / expected;
      ++cells;
    }
    df += cells - 1;
  }
  section.statistic = statistic;
  section.degrees_of_freedom = df;
  section.skipped = section.total == 0;
  if (section.skipped || df <= 0) return section;
  const boost::math::chi_squared distribution(df);
  section.p_value = boost::math::cdf(boost::math::complement(distribution, statistic));
  return section;
}

std::vector<FitSection> CountFits(const ReplicationCounts& counts) {
  std::vector<FitSection> fits;
  const auto count = [&counts](int category) -> std::int64_t {
    return counts.categories[static_cast<std::size_t>(category - 1)];
  };
  FitGroup primary;
  for (int i = 1; i <= 5; ++i) primary.observed.push_back(count(i));
  primary.weights.assign(kPrimaryWeights.begin(), kPrimaryWeights.end());
  fits.push_back(GoodnessOfFit("categories", "categories", "last test", {std::move(primary)}));

  // The sub-categories split the Pairs (Green 42, Black 42, White 6 of the 90) and the Singles
  // (Other Single 84, 4-5-6 6, 1-2-3 6 of the 96). Each split is tested within its own
  // primary count, so this test asks only how the Pairs and the Singles divide, and does not
  // count again what the primary test already weighs (how many Pairs and Singles there were).
  const std::int64_t white = count(kPairs) - count(kGreen) - count(kBlack);
  FitGroup pairs{{count(kGreen), count(kBlack), white}, {42, 42, 6}};
  FitGroup singles{{count(kOtherSingle), count(kFourFiveSix), count(kOneTwoThree)}, {84, 6, 6}};
  fits.push_back(GoodnessOfFit("sub_categories", "sub-categories", "last test",
                               {std::move(pairs), std::move(singles)}));

  fits.push_back(GoodnessOfFit("cells_216", "216 cells", "all tests",
                               {{Counts(counts.cells_216, 0, 216), Even(216)}}));
  fits.push_back(GoodnessOfFit("map_numbers", "map numbers 1-36", "all tests",
                               {{Counts(counts.map_numbers, 0, 36), Even(36)}}));
  fits.push_back(GoodnessOfFit("range_numbers", "range numbers 1-38", "all tests",
                               {{Counts(counts.range_numbers, 0, 38), Even(38)}}));
  return fits;
}

SimReport CollectReport(Vardello& app, const RunFacts& run) {
  SimReport report;
  report.run = run;
  MainForm& form = app.Form();
  report.repeat_count = form.Repeat_count.Text();
  report.delay_time = form.Delay_time.Text();
  report.update_each = form.Text7.Visible() ? form.Text7.Text() : "";

  for (int i = 1; i <= 12; ++i) {
    const int k = i - 1;
    ScoreboardRow row;
    row.category = i;
    row.name = form.LabDesc(k).Caption();
    row.count = form.TextCntOnTst(k).Text();
    if (form.TextPct.Has(k)) row.percent = form.TextPct(k).Text();
    if (form.TextOutRat.Has(k)) row.payoff = form.TextOutRat(k).Text();
    report.scoreboard.push_back(std::move(row));
  }
  report.rolls_since_out = form.Text5(6).Text();
  report.most_rolls_since_out = form.Text6(6).Text();
  for (int slot = 0; slot <= 20; ++slot) {
    report.hits.push_back(HitsRow{slot,
                                  form.Label1(kHitsLabel[static_cast<std::size_t>(slot)]).Caption(),
                                  form.Hits(slot).Text()});
  }

  // The categories are those of the last test (each test clears the table); the range-test
  // accumulators run on over every test since start-up.
  const ReplicationCounts counts = CountsOf(app);
  for (int i = 0; i < 5; ++i)
    report.last_test_throws += counts.categories[static_cast<std::size_t>(i)];
  report.fits = CountFits(counts);
  return report;
}

std::string ReportText(const SimReport& report) {
  // No version line: the text stays the same from one release to the next unless what it
  // reports changed.
  std::string out;
  const RunFacts& run = report.run;
  if (run.replay_file) {
    out += "replay: " + *run.replay_file + " (" + std::to_string(run.replay_read) + " of " +
           std::to_string(run.replay_total) + " throws read)\n";
  } else if (run.seed) {
    out += "seed: " + std::to_string(*run.seed);
    if (run.seed_from_clock) {
      out += " (from the clock; --seed " + std::to_string(*run.seed) + " repeats this run)";
    }
    out += "\n";
  }
  out += "actions:";
  for (const std::string& a : run.actions) out += " " + a;
  out += " (" + std::to_string(run.actions_run) + " of " + std::to_string(run.actions.size()) +
         " run" + (run.replay_ran_out ? "; the replay file ran out" : "") + ")\n";
  out += "repeat count " + report.repeat_count + ", delay " + report.delay_time + " s";
  if (!report.update_each.empty()) out += ", " + report.update_each;
  out += "\n\n";

  out += "Scoreboard (last test, " + std::to_string(report.last_test_throws) + " throws)\n";
  out += "  " + Pad("Category", 14, false) + Pad("Count", 11, true) + Pad("Percent", 11, true) +
         Pad("Payoff", 10, true) + "\n";
  for (const ScoreboardRow& row : report.scoreboard) {
    out += "  " + Pad(row.name, 14, false) + Pad(row.count, 11, true) +
           Pad(row.percent.value_or(""), 11, true) + Pad(row.payoff.value_or(""), 10, true);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  out += "  Rolls Since Out " + report.rolls_since_out + ", Most Rolls Since Out " +
         report.most_rolls_since_out + "\n\n";

  out += "Hits panel\n";
  for (const HitsRow& row : report.hits) {
    out += "  " + Pad(row.label, 22, false) + row.text;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  out += "\n";

  out += "Goodness of fit (chi-square)\n";
  out += "  " + Pad("Counts", 32, false) + Pad("Throws", 11, true) + Pad("Chi-square", 13, true) +
         Pad("df", 5, true) + Pad("p-value", 11, true) + "\n";
  for (const FitSection& fit : report.fits) {
    out += "  " + Pad(fit.title + " (" + fit.scope + ")", 32, false) +
           Pad(std::to_string(fit.total), 11, true);
    if (fit.skipped) {
      out += "  nothing counted\n";
      continue;
    }
    out += Pad(Printf("%.4f", fit.statistic), 13, true) +
           Pad(std::to_string(fit.degrees_of_freedom), 5, true) +
           Pad(Printf("%.4g", fit.p_value), 11, true) + "\n";
  }
  out +=
      "  categories against 24, 2, 4, 90, 96 of 216; sub-categories Green, Black, White\n"
      "  against 42, 42, 6 within the Pairs and Other Single, 4-5-6, 1-2-3 against 84, 6, 6\n"
      "  within the Singles; cells and numbers against an even spread.\n";
  return out;
}

std::string ReportJson(const SimReport& report) {
  using json = nlohmann::ordered_json;
  const RunFacts& run = report.run;
  json doc;
  doc["program"] = "vardello-sim";
  doc["version"] = std::string(SimVersion());
  doc["seed"] = run.seed ? json(*run.seed) : json(nullptr);
  doc["seed_from_clock"] = run.seed_from_clock;
  if (run.replay_file) {
    doc["replay"] = {{"file", *run.replay_file},
                     {"throws_read", run.replay_read},
                     {"throws_in_file", run.replay_total}};
  } else {
    doc["replay"] = nullptr;
  }
  doc["actions"] = run.actions;
  doc["actions_run"] = run.actions_run;
  doc["replay_ran_out"] = run.replay_ran_out;
  doc["repeat_count"] = TextValue(report.repeat_count);
  doc["delay_seconds"] = TextValue(report.delay_time);
  doc["update_each"] = report.update_each.empty() ? json(nullptr) : json(report.update_each);

  json scoreboard;
  scoreboard["throws"] = report.last_test_throws;
  json rows = json::array();
  for (const ScoreboardRow& row : report.scoreboard) {
    rows.push_back({{"category", row.category},
                    {"name", row.name},
                    {"count", TextValue(row.count)},
                    {"percent", OptionalText(row.percent)},
                    {"payoff", OptionalText(row.payoff)}});
  }
  scoreboard["rows"] = std::move(rows);
  scoreboard["rolls_since_out"] = TextValue(report.rolls_since_out);
  scoreboard["most_rolls_since_out"] = TextValue(report.most_rolls_since_out);
  doc["scoreboard"] = std::move(scoreboard);

  json hits = json::array();
  for (const HitsRow& row : report.hits) {
    hits.push_back({{"slot", row.slot}, {"label", row.label}, {"value", TextValue(row.text)}});
  }
  doc["hits"] = std::move(hits);

  json fits = json::array();
  for (const FitSection& fit : report.fits) {
    json section = {{"name", fit.key}, {"scope", fit.scope}, {"throws", fit.total}};
    if (fit.skipped) {
      section["statistic"] = nullptr;
      section["df"] = nullptr;
      section["p_value"] = nullptr;
    } else {
      section["statistic"] = fit.statistic;
      section["df"] = fit.degrees_of_freedom;
      section["p_value"] = fit.p_value;
    }
    fits.push_back(std::move(section));
  }
  doc["goodness_of_fit"] = std::move(fits);
  return doc.dump(2) + "\n";
}

}  // namespace vardello
