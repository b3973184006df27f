// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/evidence_json.h"

#include <string>

namespace vardello {

namespace {

using json = nlohmann::ordered_json;

// Turns the findings, counts and summaries of a run into JSON trees for a caller to write out.
// EvidenceJson and CheckpointsJson build their lists of tests through the same FindingJson, so a
// test has one shape in both places. The trees are ordered, so the order of the assignments is the
// order of the keys in the output. A figure that is not known mostly keeps its key and gets null,
// which a reader can tell from a real 0.
json Optional(bool known, double value) { return known ? json(value) : json(nullptr); }

}  // namespace

json SummaryJson(const Summary& summary) {
  json node;
  node["worst"] = summary.worst ? json(std::string(VerdictName(*summary.worst))) : json(nullptr);
  // Made an array from the start: a plain json value would stay null, not become an empty list,
  // when there are no lines.
  json lines = json::array();
  for (const SummaryLine& line : summary.lines) {
    lines.push_back(
        {{"key", line.key},
         {"question", line.question},
         {"word", line.word},
         {"verdict", line.verdict ? json(std::string(VerdictName(*line.verdict))) : json(nullptr)},
         {"text", line.text}});
  }
  node["lines"] = std::move(lines);
  json mapping = json::array();
  for (const MappingExcess& m : summary.mapping) {
    // The run's error needs more than a known run: an error of 0 is written as null beside a
    // percentage that is still given.
    mapping.push_back({{"numbers", m.numbers},
                       {"fair_percent", Optional(m.fair_known, m.fair_percent)},
                       {"fair_error", Optional(m.fair_known, m.fair_error)},
                       {"run_percent", Optional(m.run_known, m.run_percent)},
                       {"run_error", Optional(m.run_known && m.run_error > 0, m.run_error)}});
  }
  node["mapping"] = std::move(mapping);
  return node;
}

json FindingJson(const Finding& f) {
  json node;
  node["name"] = f.key;
  node["throws"] = f.throws;
  node["tested"] = f.tested;
  // The reverse of the keys around it: the reason is given only when the test was not made, and is
  // null otherwise.
  node["not_tested"] = f.tested ? json(nullptr) : json(f.not_tested);
  node["statistic_name"] = f.tested ? json(f.statistic_name) : json(nullptr);
  node["statistic"] = f.tested ? json(f.statistic) : json(nullptr);
  // A z statistic has no degrees of freedom, so df is null for it even when tested.
  node["df"] = f.tested && f.statistic_name != "z" ? json(f.degrees_of_freedom) : json(nullptr);
  node["df2"] =
      f.tested && f.degrees_of_freedom_2 > 0 ? json(f.degrees_of_freedom_2) : json(nullptr);
  node["p_value"] = f.tested ? json(f.p_value) : json(nullptr);
  node["upper_tail"] = f.tested ? json(f.upper_tail) : json(nullptr);
  node["lower_tail"] = f.tested ? json(f.lower_tail) : json(nullptr);
  node["verdict"] = f.tested ? json(std::string(VerdictName(f.verdict))) : json(nullptr);
  // From here the keys themselves depend on the kind of test. One that is not against fair dice
  // tells how its p-value was found; the other kind tells what it was compared with and how many
  // batches stand behind it. These keys are written for an untested finding too.
  if (!f.against_fair_dice) {
    node["smallest_expected"] = f.smallest_expected;
    node["p_method"] = PMethodName(f.method);
    // Draws and seed mean something only for the two methods named here; for another method both
    // keys stay, with null.
    node["monte_carlo_draws"] = f.method == PMethod::MonteCarlo || f.method == PMethod::Bound
                                    ? json(f.draws)
                                    : json(nullptr);
    node["monte_carlo_seed"] = f.method == PMethod::MonteCarlo || f.method == PMethod::Bound
                                   ? json(f.seed)
                                   : json(nullptr);
  } else {
    // For gap_law these five keys are left out altogether, not set to null, and only the batches
    // follow.
    if (f.key != "gap_law") {
      node["value"] = f.value;
      node["standard_error"] = f.standard_error;
      node["reference"] = f.reference;
      node["reference_error"] = f.reference_error;
      node["design_effect"] = f.design_effect;
    }
    node["batches"] = f.batches;
  }
  return node;
}

json CountsJson(const RangeCounts& counts) {
  json node;
  node["throws"] = counts.throws;
  node["hits"] = counts.hits;
  node["range_numbers"] = counts.range_numbers;
  node["map_numbers"] = counts.map_numbers;
  node["cells_216"] = counts.cells;
  node["gaps"] = counts.gaps;
  node["repeats"] = counts.repeats;
  return node;
}

json EvidenceJson(const RandomEvidence& evidence, const RangeCounts& counts,
                  const std::vector<int>& random_tests) {
  json node;
  node["tests"] = random_tests;
  node["counts"] = CountsJson(counts);
  node["queue_size"] = evidence.queue_size;
  node["batches"] = {{"count", evidence.batches}, {"size", evidence.batch_size}};
  // Without a reference this is null, and so are the reference figures of each gap class below,
  // while the counts and shares of the run itself are still written.
  if (evidence.reference != nullptr) {
    node["reference"] = {{"command", evidence.reference->command},
                         {"version", evidence.reference->version},
                         {"throws", evidence.reference->throws},
                         {"replications", evidence.reference->replications}};
  } else {
    node["reference"] = nullptr;
  }
  json findings = json::array();
  for (const Finding& f : evidence.findings) findings.push_back(FindingJson(f));
  node["tests_of_fit"] = std::move(findings);
  json rows = json::array();
  for (const RangeNumberRow& row : evidence.range_numbers) {
    rows.push_back({{"number", row.number},
                    {"count", row.count},
                    {"share", row.share},
                    {"deviation", row.deviation},
                    {"standard_error", row.standard_error},
                    {"design_effect", row.design_effect}});
  }
  node["range_numbers"] = std::move(rows);
  json gaps = json::array();
  for (const GapClassRow& row : evidence.gap_classes) {
    gaps.push_back(
        {{"gaps", row.gaps},
         {"count", row.count},
         {"share", row.share},
         {"standard_error", row.standard_error},
         {"reference", evidence.reference != nullptr ? json(row.reference) : json(nullptr)},
         {"reference_error",
          evidence.reference != nullptr ? json(row.reference_error) : json(nullptr)}});
  }
  node["gap_classes"] = std::move(gaps);
  return node;
}

json CheckpointsJson(const std::vector<Checkpoint>& checkpoints) {
  json node;
  json list = json::array();
  for (const Checkpoint& c : checkpoints) {
    json findings = json::array();
    for (const Finding& f : c.findings) findings.push_back(FindingJson(f));
    // Each inner pair begins with a string, so the library reads the braces as an object with two
    // keys, not as a nested array.
    list.push_back({{"throws", c.throws}, {"tests_of_fit", std::move(findings)}});
  }
  node["checkpoints"] = std::move(list);
  json families = json::array();
  // The families are worked out here from the same checkpoints as the list above, so the two parts
  // cannot disagree about which looks they cover.
  for (const FamilyVerdict& f : FamilyVerdicts(checkpoints)) {
    // A family tested at no checkpoint still holds the default verdict Normal, which would read as
    // a result, so both verdicts become null. A flagged_since of 0 means the last checkpoint is
    // not flagged, and is null too.
    families.push_back(
        {{"name", f.key},
         {"checkpoints", f.checkpoints},
         {"flagged", f.flagged},
         {"verdict", f.checkpoints > 0 ? json(std::string(VerdictName(f.last))) : json(nullptr)},
         {"worst", f.checkpoints > 0 ? json(std::string(VerdictName(f.worst))) : json(nullptr)},
         {"flagged_since", f.flagged_since > 0 ? json(f.flagged_since) : json(nullptr)}});
  }
  node["families"] = std::move(families);
  // These are constants, the same whatever the run gave: of 1000 fair runs, the share 0.007 is 7
  // runs with a flagged verdict and 0.086 is 86 runs with a mark somewhere.
  node["fair_looks"] = {{"per_test_rate", kUnusualBand},
                        {"fair_runs", kFairLooks.runs},
                        {"fair_throws", kFairLooks.throws},
                        {"some_verdict_flagged", kFairLooks.some_verdict_flagged},
                        {"some_mark", kFairLooks.some_mark}};
  return node;
}

}  // namespace vardello
