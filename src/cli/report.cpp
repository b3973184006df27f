// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/report.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/options.h"
#include "core/number_text.h"

namespace vardello {

namespace {

std::string Printf(const char* format, double value) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return buffer.data();
}

// A plain whole number from 100 to 5000, as the queue size box takes it without a word.
bool IsPlainQueueSize(const std::string& text) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int value = std::stoi(text);
  return text[0] != '0' && value >= kSmallestQueueSize && value <= kLargestQueueSize;
}

std::string Pad(const std::string& text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

std::vector<std::string> RepeatCommand(const RunFacts& run) {
  std::vector<std::string> command = {"vardello-sim"};
  if (run.replay_file) {
    command.insert(command.end(), {"--replay", *run.replay_file});
  } else if (run.seed) {
    command.insert(command.end(), {"--seed", std::to_string(*run.seed)});
  }
  if (run.queue_size_text) command.insert(command.end(), {"--queue-size", *run.queue_size_text});
  if (run.update_exponent != 0) {
    command.insert(command.end(), {"--update-exponent", std::to_string(run.update_exponent)});
  }
  command.insert(command.end(), run.actions.begin(), run.actions.end());
  return command;
}

SimReport CollectReport(Vardello& app, const RunFacts& run) {
  SimReport report;
  report.run = run;
  report.counts = CollectLifetimeCounts(app);
  const RangeTestState& state = app.Range().State();
  if (state.QueueSetUp()) report.queue_size_used = state.QueueSize;
  report.window = ReadWindowResults(app);
  for (const FitCounts& counts : ReadFitCounts(app)) report.fits.push_back(GoodnessOfFit(counts));
  return report;
}

std::string ReportText(const SimReport& report) {
  // No version line: the text stays the same from one release to the next unless what it
  // reports changed.
  std::string out;
  const RunFacts& run = report.run;
  if (run.replay_file) {
    out += "replay: " + *run.replay_file + " (" + std::to_string(run.replay_read);
    if (run.replay_total) out += " of " + std::to_string(*run.replay_total);
    out += " throws read)\n";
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
         " run" + (run.replay_ran_out ? "; the replay file ran out" : "") +
         (run.replay_fault ? "; a bad line in the replay input" : "");
  if (run.interruption) {
    out += "; interrupted after " + std::to_string(run.interruption->throws) +
           " throws of action " + std::to_string(run.interruption->action);
  }
  if (!run.output_failures.empty()) out += "; an output failed";
  if (run.control_refused) out += "; " + *run.control_refused + " could not be done";
  out += ")\n";
  for (const OutputFailure& failure : run.output_failures) {
    out += "output failed: " + failure.error + "\n";
  }
  if (run.queue_size_text && !IsPlainQueueSize(*run.queue_size_text)) {
    out += "queue size: --queue-size '" + *run.queue_size_text +
           "' is no whole number from 100 to 5000; ";
    out += report.queue_size_used
               ? "the range test took " + std::to_string(*report.queue_size_used) + "\n"
               : std::string("no test has taken it yet\n");
  }
  out +=
      "repeat count " + report.window.repeat_count + ", delay " + report.window.delay_time + " s";
  if (!report.window.update_each.empty()) out += ", " + report.window.update_each;
  out += "\n\n";

  out += "Scoreboard (last test, " + std::to_string(report.window.last_test_throws) + " throws)\n";
  out += "  " + Pad("Category", 14, false) + Pad("Count", 11, true) + Pad("Percent", 11, true) +
         Pad("Payoff", 10, true) + "\n";
  for (const ScoreboardRow& row : report.window.scoreboard) {
    out += "  " + Pad(row.name, 14, false) + Pad(row.count, 11, true) +
           Pad(row.percent.value_or(""), 11, true) + Pad(row.payoff.value_or(""), 10, true);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  out += "  Rolls Since Out " + report.window.rolls_since_out + ", Most Rolls Since Out " +
         report.window.most_rolls_since_out + "\n\n";

  out += "Hits panel\n";
  for (const HitsBox& row : report.window.hits) {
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
  doc["schema"] = kJsonSchema;
  doc["program"] = "vardello-sim";
  doc["version"] = std::string(SimVersion());
  doc["seed"] = run.seed ? json(*run.seed) : json(nullptr);
  doc["seed_from_clock"] = run.seed_from_clock;
  if (run.replay_file) {
    doc["replay"] = {
        {"file", *run.replay_file},
        {"throws_read", run.replay_read},
        {"throws_in_file", run.replay_total ? json(*run.replay_total) : json(nullptr)}};
  } else {
    doc["replay"] = nullptr;
  }
  doc["actions"] = run.actions;
  doc["actions_run"] = run.actions_run;
  doc["replay_ran_out"] = run.replay_ran_out;
  doc["replay_fault"] = run.replay_fault ? json(*run.replay_fault) : json(nullptr);
  doc["interrupted"] = run.interruption.has_value();
  if (run.interruption) {
    const Interruption& i = *run.interruption;
    doc["interruption"] = {{"signal", i.signal_name},
                           {"signal_number", i.signal},
                           {"action", i.action},
                           {"action_text", i.action_text},
                           {"throws", i.throws}};
  } else {
    doc["interruption"] = nullptr;
  }
  json failures = json::array();
  for (const OutputFailure& failure : run.output_failures) {
    failures.push_back(
        {{"option", failure.option}, {"path", failure.path}, {"error", failure.error}});
  }
  doc["output_failures"] = std::move(failures);
  doc["control_refused"] = run.control_refused ? json(*run.control_refused) : json(nullptr);
  if (run.queue_size_text) {
    doc["queue_size_option"] = {
        {"text", *run.queue_size_text},
        {"plain", IsPlainQueueSize(*run.queue_size_text)},
        {"used", report.queue_size_used ? json(*report.queue_size_used) : json(nullptr)}};
  } else {
    doc["queue_size_option"] = nullptr;
  }
  doc["settings"] = SettingsJson(report.window);
  doc["scoreboard"] = ScoreboardJson(report.window);
  doc["hits"] = HitsJson(report.window);
  json fits = json::array();
  for (const FitSection& fit : report.fits) fits.push_back(FitJson(fit));
  doc["goodness_of_fit"] = std::move(fits);
  doc["command"] = RepeatCommand(run);
  // The counts of the range experiment since start-up, as the charts draw them.
  doc["counts"] = {{"range_numbers", report.counts.range_numbers},
                   {"map_numbers", report.counts.map_numbers},
                   {"cells_216", report.counts.cells_216},
                   {"gaps", report.counts.gaps}};
  return doc.dump(2) + "\n";
}

}  // namespace vardello
