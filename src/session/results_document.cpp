// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/results_document.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "evidence/evidence_json.h"
#include "session/results_schema.h"

#ifndef VARDELLO_VERSION
// A build that defines no version calls itself "unknown". Checkpoints compare this same text, so
// two such builds count as the same version there.
#define VARDELLO_VERSION "unknown"
#endif

namespace vardello {

const char* ProgramVersion() { return VARDELLO_VERSION; }

// The four-character limit and the digit check come before std::stoi, which throws on text that is
// no number or too large for an int. A leading zero makes a text not plain even when its value is
// in range: "0500" is 500 to std::stoi, but its first character refuses it, while "500" passes.
bool IsPlainQueueSize(const std::string& text) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int value = std::stoi(text);
  return text[0] != '0' && value >= kSmallestQueueSize && value <= kLargestQueueSize;
}

// Options that the run did not use are left out, so an empty RunFacts gives just the program's
// name. The actions go last, in the order they are held.
std::vector<std::string> RepeatCommand(const RunFacts& run) {
  std::vector<std::string> command = {"vardello-sim"};
  // A replay file goes before a seed: with both known, only --replay is written.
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
    // Faces are counted from 1 in the text and from 0 in the array. Weights 2, 1, 1, 1, 1, 0.5
    // give "1=2,6=0.5".
    for (std::size_t f = 0; f < run.face_weights->size(); ++f) {
      const double w = (*run.face_weights)[f];
      // With all six weights at 1 there would be nothing to write, and --loaded would get an empty
      // text. Face 1 is then written all the same, which gives "1=1" and keeps the run marked as
      // one with weights.
      if (w == 1 && !(f == 0 && std::all_of(run.face_weights->begin(), run.face_weights->end(),
                                            [](double x) { return x == 1; }))) {
        continue;
      }
      // Without a precision std::to_chars writes the shortest text that reads back as the same
      // double, so the repeated run gets identical weights. It adds no terminating zero, which is
      // why the string is built from the two pointers.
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

// Two fields are left at their defaults: program, which names the runner, and checkpoints, which
// Session::Results fills in afterwards.
ResultsDocument CollectResults(Vardello& app, const RunFacts& run,
                               const BatchMeans& random_throws) {
  ResultsDocument report;
  report.version = ProgramVersion();
  report.run = run;
  report.counts = CollectLifetimeCounts(app);
  const RangeTestState& state = app.Range().State();
  // Until the range test has its queue, queue_size_used stays empty and Json() writes null for it.
  if (state.QueueSetUp()) report.queue_size_used = state.QueueSize;
  report.window = CountedResults(app);
  for (const FitCounts& counts : ReadFitCounts(app)) report.fits.push_back(GoodnessOfFit(counts));
  // A 216 Test throws every cell once: its shares are exact and there is nothing to fit.
  report.last_test_enumeration =
      app.Settings().SequentialMode && report.window.last_test_throws > 0;
  report.random_counts = random_throws.Total();
  // The evidence rests on the batches and totals of random_throws, while the window and the fits
  // are read from the program. Throws of a fed test or a 216 Test in a Session can therefore show
  // in those sections and not in this one.
  report.evidence = GatherEvidence(random_throws, app.Range().State().QueueSize,
                                   CategoryFitCounts(random_throws.Total()));
  return report;
}

Summary SummaryOf(const ResultsDocument& report) {
  const RunFacts& run = report.run;
  SummaryRun facts;
  facts.throws = report.evidence.throws;
  facts.random_tests = run.random_tests;
  facts.seed = run.seed;
  facts.seed_from_clock = run.seed_from_clock;
  facts.replay_file = run.replay_file;
  facts.face_weights = run.face_weights;
  // Only one reason is given for a run that fell short, the first that applies in this order. An
  // interrupted run whose log also failed reads "interrupted"; the failure itself still stands
  // under output_failures in the JSON.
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

// The keys come out in the order they are set here, because ordered_json keeps the order of
// insertion. A section that does not apply is written as null rather than left out, so a reader
// finds the same top-level keys in each document.
nlohmann::ordered_json ResultsDocument::Json() const {
  using json = nlohmann::ordered_json;
  const ResultsDocument& report = *this;
  json doc;
  doc["schema"] = kResultsSchema;
  doc["program"] = program;
  doc["version"] = version;
  // The summary is worked out anew from the report's fields at each call, so a field changed after
  // CollectResults, such as the checkpoints or an output failure, is taken as it stands now.
  doc["summary"] = SummaryJson(SummaryOf(report));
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
  // With no failures this stays an empty array, not null.
  json failures = json::array();
  for (const OutputFailure& failure : run.output_failures) {
    failures.push_back(
        {{"option", failure.option}, {"path", failure.path}, {"error", failure.error}});
  }
  doc["output_failures"] = std::move(failures);
  doc["control_refused"] = run.control_refused ? json(*run.control_refused) : json(nullptr);
  if (run.queue_size_text) {
    // The text is kept exactly as typed beside the size the range test took, since the two can
    // differ when the text is not plain.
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
  json fit_sections = json::array();
  for (const FitSection& fit : report.fits) fit_sections.push_back(FitJson(fit));
  doc["goodness_of_fit"] = std::move(fit_sections);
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
  return doc;
}

std::string ResultsDocument::JsonText() const { return Json().dump(2) + "\n"; }

}  // namespace vardello
