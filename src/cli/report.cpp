// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "cli/evidence_report.h"
#include "cli/options.h"
#include "cli/text_columns.h"
#include "core/number_text.h"

namespace vardello {

namespace {

// A plain whole number from 100 to 5000, as the queue size box takes it without a word.
bool IsPlainQueueSize(const std::string& text) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int value = std::stoi(text);
  return text[0] != '0' && value >= kSmallestQueueSize && value <= kLargestQueueSize;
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
  if (run.face_weights) {
    // The faces that weigh other than 1, each in its shortest exact text.
    std::string loaded;
    for (std::size_t f = 0; f < run.face_weights->size(); ++f) {
      const double w = (*run.face_weights)[f];
      if (w == 1 && !(f == 0 && std::all_of(run.face_weights->begin(), run.face_weights->end(),
                                            [](double x) { return x == 1; }))) {
        continue;
      }
      std::array<char, 32> text{};
      const auto end = std::to_chars(text.data(), text.data() + text.size(), w).ptr;
      loaded +=
          (loaded.empty() ? "" : ",") + std::to_string(f + 1) + "=" + std::string(text.data(), end);
    }
    command.insert(command.end(), {"--loaded", loaded});
  }
  if (run.checkpoints) command.push_back("--checkpoints");
  command.insert(command.end(), run.actions.begin(), run.actions.end());
  return command;
}

SimReport CollectReport(Vardello& app, const RunFacts& run, const BatchMeans& random_throws) {
  SimReport report;
  report.run = run;
  report.counts = CollectLifetimeCounts(app);
  const RangeTestState& state = app.Range().State();
  if (state.QueueSetUp()) report.queue_size_used = state.QueueSize;
  report.window = ReadWindowResults(app);
  for (const FitCounts& counts : ReadFitCounts(app)) report.fits.push_back(GoodnessOfFit(counts));
  // A 216 Test throws every cell once: its shares are exact and there is nothing to fit.
  report.last_test_enumeration =
      app.Settings().SequentialMode && report.window.last_test_throws > 0;
  report.random_counts = random_throws.Total();
  report.evidence = GatherEvidence(random_throws, app.Range().State().QueueSize,
                                   CategoryFitCounts(random_throws.Total()));
  return report;
}

Summary ReportSummary(const SimReport& report) {
  const RunFacts& run = report.run;
  SummaryRun facts;
  facts.throws = report.evidence.throws;
  facts.random_tests = run.random_tests;
  facts.seed = run.seed;
  facts.seed_from_clock = run.seed_from_clock;
  facts.replay_file = run.replay_file;
  facts.face_weights = run.face_weights;
  if (run.interruption) {
    facts.shortfall = "interrupted";
  } else if (!run.output_failures.empty()) {
    facts.shortfall = "output failed";
  } else if (run.replay_ran_out || run.replay_fault) {
    facts.shortfall = "cut short";
  } else if (run.control_refused) {
    facts.shortfall = "refused";
  }
  return Summarize(report.evidence, facts);
}

std::string ReportText(const SimReport& report) {
  // No version line: the text stays the same from one release to the next unless what it
  // reports changed.
  const RunFacts& run = report.run;
  std::string out = SummaryText(ReportSummary(report)) + "\n";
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
  if (run.face_weights) {
    out += "loaded dice: every die shows faces 1 to 6 with weights";
    for (double w : *run.face_weights) out += " " + Printf("%g", w);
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

  out += "Goodness of fit (chi-square, last test)\n";
  if (report.last_test_enumeration) {
    out +=
        "  the last test was a 216 Test: an enumeration, every cell once, so its shares are\n"
        "  exact (24, 2, 4, 90, 96 of 216 for the categories) and it is no fit\n\n";
    out += EvidenceText(report.evidence, report.run.random_tests);
    if (!report.checkpoints.empty()) out += "\n" + CheckpointsText(report.checkpoints);
    return out;
  }
  out += FitTable(report.fits, 11);
  out +=
      "  categories against 24, 2, 4, 90, 96 of 216; sub-categories Green, Black, White\n"
      "  against 42, 42, 6 within the Pairs and Other Single, 4-5-6, 1-2-3 against 84, 6, 6\n"
      "  within the Singles.\n\n";
  out += EvidenceText(report.evidence, report.run.random_tests);
  if (!report.checkpoints.empty()) out += "\n" + CheckpointsText(report.checkpoints);
  return out;
}

std::string ReportJson(const SimReport& report) {
  using json = nlohmann::ordered_json;
  const RunFacts& run = report.run;
  json doc;
  doc["schema"] = kJsonSchema;
  doc["program"] = "vardello-sim";
  doc["version"] = std::string(SimVersion());
  doc["summary"] = SummaryJson(ReportSummary(report));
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
  doc["last_test_enumeration"] = report.last_test_enumeration;
  doc["loaded"] = run.face_weights ? json{{"face_weights", *run.face_weights}} : json(nullptr);
  doc["random_throws"] =
      EvidenceJson(report.evidence, report.random_counts, report.run.random_tests);
  doc["checkpoints"] =
      report.checkpoints.empty() ? json(nullptr) : CheckpointsJson(report.checkpoints);
  doc["command"] = RepeatCommand(run);
  // The counts of the range experiment since start-up, as the charts draw them.
  doc["counts"] = {{"range_numbers", report.counts.range_numbers},
                   {"map_numbers", report.counts.map_numbers},
                   {"cells_216", report.counts.cells_216},
                   {"gaps", report.counts.gaps}};
  return doc.dump(2) + "\n";
}

}  // namespace vardello
