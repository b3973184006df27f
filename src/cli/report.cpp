// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/report.h"

#include <string>

#include "core/number_text.h"
#include "evidence/evidence_report.h"
#include "evidence/text_columns.h"

namespace vardello {

// Builds the whole report in one string, top to bottom: the summary, how the run was made, the
// scoreboard, the hits panel, the fit table and the evidence. It only reads the document and
// writes no file; the caller sends the text on. Optional facts add their line or clause only when
// present, so a plain run gives a shorter text. The fit section has two endings, and both close
// with the evidence and then the checkpoints, if there are some.
std::string ReportText(const ResultsDocument& report) {
  // No version line: the text stays the same from one release to the next unless what it
  // reports changed.
  std::string out = SummaryText(SummaryOf(report)) + "\n";
  const RunFacts& run = report.run;
  // A replay takes precedence over a seed, so at most one of the two lines appears. The total is
  // optional: 120 throws read give "(120 of 500 throws read)" when it is known and "(120 throws
  // read)" when it is not.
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
    // %g drops trailing zeros, so a weight of 1.0 prints as 1 and 0.25 as 0.25.
    for (double w : *run.face_weights) out += " " + Printf("%g", w);
    out += "\n";
  }
  out += "actions:";
  for (const std::string& a : run.actions) out += " " + a;
  out += " (" + std::to_string(run.actions_run) + " of " + std::to_string(run.actions.size()) +
         " run" + (run.replay_ran_out ? "; the replay file ran out" : "") +
         (run.replay_fault ? "; a bad line in the replay input" : "");
  // The bracket opened after the action names is still open here, so each clause starts with "; ".
  // The action number counts from 1, and the throws are 0 when the run stopped between two
  // actions.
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
    // A missing percent or payoff becomes a blank column, which keeps the others aligned. The loop
    // below then strips the trailing padding; it stops at the previous line's newline at the
    // latest.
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
  // Each group adds up to its category: 42 + 42 + 6 = 90 and 84 + 6 + 6 = 96.
  out +=
      "  categories against 24, 2, 4, 90, 96 of 216; sub-categories Green, Black, White\n"
      "  against 42, 42, 6 within the Pairs and Other Single, 4-5-6, 1-2-3 against 84, 6, 6\n"
      "  within the Singles.\n\n";
  out += EvidenceText(report.evidence, report.run.random_tests);
  if (!report.checkpoints.empty()) out += "\n" + CheckpointsText(report.checkpoints);
  return out;
}

}  // namespace vardello
