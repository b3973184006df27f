// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/evidence_report.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "evidence/text_columns.h"

namespace vardello {

namespace {

using json = nlohmann::ordered_json;

// Ends a row: the blanks that padding left at its end go before the newline is added, so a row
// with empty last columns carries no trailing spaces. The loop stops at the first character that
// is not a space, so it can't run back past the newline of the row before.
void TrimLine(std::string& out) {
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += "\n";
}

// The df cell of a row: empty for z, which has no degrees of freedom, one number for a statistic
// with one, and both for an F, so 9 and 23 give "9,23". A second value of 0 means there is none.
std::string Degrees(const Finding& f) {
  if (f.statistic_name == "z") return "";
  std::string text = Printf("%.0f", f.degrees_of_freedom);
  if (f.degrees_of_freedom_2 > 0) text += "," + Printf("%.0f", f.degrees_of_freedom_2);
  return text;
}

// Splits the findings between the two tables of EvidenceText. It walks the same list twice,
// skipping these the first time and keeping only these the second, so a finding lands in exactly
// one table.
bool IsReferenceTest(const Finding& f) { return f.against_fair_dice; }

// Joins the numbers with commas: 1, 4 and 7 give "1, 4, 7", and an empty list gives an empty
// string.
std::string TestList(const std::vector<int>& tests) {
  std::string text;
  for (std::size_t i = 0; i < tests.size(); ++i)
    text += (i == 0 ? "" : ", ") + std::to_string(tests[i]);
  return text;
}

// One character a verdict, for the narrow cells of the checkpoint grid; the legend below the grid
// explains the same letters, so the two change together.
std::string VerdictLetter(Verdict verdict) {
  switch (verdict) {
    case Verdict::Normal:
      return ".";
    case Verdict::Unusual:
      return "u";
    case Verdict::Suspicious:
      return "S";
    case Verdict::Failed:
      return "F";
  }
  // Reached only by a value that is none of the enumerators; it shows as the worst verdict rather
  // than as a good one.
  return "F";
}

// Finds the largest k with 2^k <= throws, then writes the power only if it is exact: 1024 gives
// "2^10", while 1000 stops at k = 9 (512) and stays "1000". Needs throws below 2^62, so that the
// shift stays within the signed 64 bits.
std::string PowerOfTwo(std::int64_t throws) {
  int k = 0;
  while ((std::int64_t{1} << (k + 1)) <= throws) ++k;
  return (std::int64_t{1} << k) == throws ? "2^" + std::to_string(k) : std::to_string(throws);
}

}  // namespace

// Lays out each summary line as two padded columns and a text wrapped beside them. The text is
// first split into words that must not be parted, then the words are set one by one while `column`
// follows the length of the current output line.
std::string SummaryText(const Summary& summary) {
  constexpr std::size_t kQuestion = 11;
  constexpr std::size_t kWord = 13;
  constexpr std::size_t kWidth = 92;
  // 2 + 11 + 13 = 26 blanks, so wrapped lines start under the text column and have 66 of the 92
  // columns left.
  const std::string indent(2 + kQuestion + kWord, ' ');
  std::string out = "Summary\n";
  for (const SummaryLine& line : summary.lines) {
    std::string row = "  " + Pad(line.question, kQuestion, false) + Pad(line.word, kWord, false);
    // Words to wrap: an error stays whole, "(+- 0.003 %)", and a unit stays with its number.
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.text.size()) {
      std::size_t end = line.text.find(' ', start);
      if (end == std::string::npos) end = line.text.size();
      std::string word = line.text.substr(start, end - start);
      // "(+- 0.003 %)" arrives as three words: "0.003" joins since the word before is "(+-", then
      // "%)" joins since it begins with a percent sign. The last condition catches a "(+-" with
      // other characters right before it.
      const bool joins = !words.empty() && (words.back() == "(+-" || word.front() == '%' ||
                                            words.back().ends_with("(+-"));
      if (joins) {
        words.back() += " " + word;
      } else {
        words.push_back(std::move(word));
      }
      start = end + 1;
    }
    // Counted from the row as built, so the first line is measured with its two leading columns.
    std::size_t column = row.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
      // The 1 is the blank before the word: at column 86 a word of 5 still fits (92), one of 6
      // wraps. The first word never wraps, and a word longer than the line is set whole, not cut.
      if (i > 0 && column + 1 + words[i].size() > kWidth) {
        row += "\n" + indent;
        column = indent.size();
      } else if (i > 0) {
        row += ' ';
        ++column;
      }
      row += words[i];
      column += words[i].size();
    }
    out += row + "\n";
  }
  return out;
}

// Writes the sections in a fixed order: what the throws are, the counts against their chances, the
// figures against fair dice, the gap law and the range numbers. `replicated` picks the wording
// wherever the source of the errors matters; `random_tests` is read only for a single run.
std::string EvidenceText(const RandomEvidence& evidence, const std::vector<int>& random_tests) {
  std::string out;
  // Replications take their errors from the spread between them, a run from its batch means.
  const bool replicated = evidence.replications > 0;
  out += "Random throws: " + std::to_string(evidence.throws) + " throws";
  if (replicated) {
    out += " summed over " + std::to_string(evidence.replications) + " replications\n";
  } else if (random_tests.empty()) {
    out += " (no random test was run)\n";
  } else {
    out += " of test" + std::string(random_tests.size() > 1 ? "s " : " ") + TestList(random_tests) +
           ", the random tests\n"
           "  (a 216 Test is an enumeration and a feed test counts no range numbers, so neither\n"
           "  is in these counts)\n";
  }
  out += "\n";

  out += "Counts against their chances (chi-square, random throws)\n";
  out += "  " + Pad("Counts", 34, false) + Pad("Throws", 11, true) + Pad("Chi-square", 13, true) +
         Pad("df", 5, true) + Pad("p-value", 11, true) + "  " + Pad("Verdict", 11, false) +
         "p from\n";
  // Remarks are collected while the table is written and printed below its explanation, so that
  // they don't break up the rows.
  std::vector<std::string> notes;
  for (const Finding& f : evidence.findings) {
    if (IsReferenceTest(f)) continue;
    out += "  " + Pad(f.title, 34, false) + Pad(std::to_string(f.throws), 11, true);
    // An untested finding has no statistic to print, so its reason takes the place of the
    // remaining columns.
    if (!f.tested) {
      out += "  " + f.not_tested + "\n";
      continue;
    }
    out += Pad(Printf("%.4f", f.statistic), 13, true) + Pad(Degrees(f), 5, true) +
           Pad(Printf("%.4g", f.p_value), 11, true) + "  " +
           Pad(std::string(VerdictName(f.verdict)), 11, false);
    if (f.method == PMethod::Asymptotic) {
      out += "chi-square law";
    } else if (f.method == PMethod::Exact) {
      out += "exact";
    } else if (f.method == PMethod::Bound) {
      // No draw came out as extreme as the data, so the p-value in this row is a limit and not an
      // estimate.
      out += "bound: none of " + std::to_string(f.draws) + " Monte Carlo draws reached it";
    } else {
      out += "Monte Carlo, " + std::to_string(f.draws) + " draws, seed " + std::to_string(f.seed);
    }
    TrimLine(out);
    // Value and reference are shares of the throws, so multiplying by the throws turns them back
    // into numbers of repeats: a reference of 1/216 over 21600 throws reads "100.0 expected".
    if (f.key == "repeats") {
      notes.push_back(f.title + ": " + Printf("%.0f", f.value * static_cast<double>(f.throws)) +
                      ", against " + Printf("%.1f", f.reference * static_cast<double>(f.throws)) +
                      " expected; p-value exact (binomial)");
    } else if (f.method != PMethod::Asymptotic) {
      // Says why the chi-square law was not used. An expected count of exactly kSmallExpected gets
      // the second wording, and the "5" in the first is written out, so it has to follow that
      // constant.
      notes.push_back(f.title + ": an expected count is " + Printf("%.3g", f.smallest_expected) +
                      (f.smallest_expected < kSmallExpected
                           ? ", below 5, so the chi-square law is no guide"
                           : ", where the chi-square law still makes a small p-value too small"));
    }
  }
  // The numbers add up: 24 + 2 + 4 + 90 + 96 = 216 cells, with 42 + 42 + 6 = 90 for the Pairs and
  // 84 + 6 + 6 = 96 for the Singles.
  out +=
      "  categories against 24, 2, 4, 90, 96 of 216; sub-categories within the Pairs (42, 42, 6)\n"
      "  and the Singles (84, 6, 6); cells and map numbers against an even spread. A throw that\n"
      "  is First or Second never enters the pools that decide it, so the map numbers of the\n";
  // Summed replications keep no order of their throws, so no repeats.
  out +=
      replicated
          ? "  others are even, and whether a throw is one is independent of its map number.\n"
          : "  others are even, and whether a throw is one is independent of its map number. A\n"
            "  repeat is a throw whose three dice are those of the throw before, die by die; its\n"
            "  chance is that of two throws in one cell (the sum of the cells' squared shares, "
            "1/216\n"
            "  for fair dice), and neighbouring repeats are independent of each other.\n";
  for (const std::string& note : notes) out += "  " + note + "\n";
  out += "\n";

  out += "Against fair dice (queue size " + std::to_string(evidence.queue_size) +
         (replicated ? "; the spread between " + std::to_string(evidence.replications) +
                           " replications of " + std::to_string(evidence.batch_size) + " throws"
                     : "; batch means: " + std::to_string(evidence.batches) + " batches of " +
                           std::to_string(evidence.batch_size) + " throws") +
         ")\n";
  if (evidence.reference == nullptr) {
    out += "  no fair-dice reference for this queue size: the values below are not tested\n";
  }
  out += "  " + Pad("Figure", 29, false) + Pad("Value", 11, true) + Pad("+-", 10, true) +
         Pad("Fair dice", 11, true) + Pad("+-", 10, true) + Pad("Design", 8, true) +
         Pad("Statistic", 12, true) + Pad("df", 7, true) + Pad("p-value", 11, true) + "  Verdict\n";
  for (const Finding& f : evidence.findings) {
    if (!IsReferenceTest(f)) continue;
    out += "  " + Pad(f.title, 29, false);
    // The gap law compares ten shares at once and has no single value, so the five columns from
    // Value to Design stay blank: 11 + 10 + 11 + 10 + 8 = 50.
    if (f.key == "gap_law") {
      out += Pad("", 50, true);
    } else {
      out +=
          Pad(Printf("%.6f", f.value), 11, true) + Pad(Printf("%.1e", f.standard_error), 10, true);
      if (evidence.reference != nullptr) {
        out += Pad(Printf("%.6f", f.reference), 11, true) +
               Pad(Printf("%.1e", f.reference_error), 10, true);
      } else {
        // Fills the two reference columns (11 + 10) so that Design stays under its heading.
        out += Pad("", 21, true);
      }
      out += Pad(f.design_effect > 0 ? Printf("%.2f", f.design_effect) : "", 8, true);
    }
    if (!f.tested) {
      out += "  " + f.not_tested;
      TrimLine(out);
      continue;
    }
    out += Pad(f.statistic_name + " " + Printf("%.3f", f.statistic), 12, true) +
           Pad(Degrees(f), 7, true) + Pad(Printf("%.4g", f.p_value), 11, true) + "  " +
           std::string(VerdictName(f.verdict));
    TrimLine(out);
  }
  // The last sentence breaks off before its number, and the next statement completes it with the
  // limits for a figure and for a gap class; edit the two together.
  out +=
      replicated
          ? "  +- is one standard error: of the run from the spread between its replications,\n"
            "  of fair dice from the replications of the reference run. Design: that variance\n"
            "  over the binomial one. t is (value - fair) over both errors combined; the gap law\n"
            "  is Hotelling's T^2 of its ten classes of gaps, read as F. A figure is tested from\n"
            "  " +
                std::to_string(kLeastBatches) +
                " replications on, where fair dice give a replication "
          : "  +- is one standard error: of the run from its batch means, of fair dice from the\n"
            "  replications of the reference run. Design: the batch-means variance over the "
            "binomial\n"
            "  one. t is (value - fair) over both errors combined; the gap law is Hotelling's "
            "T^2 of\n"
            "  its ten classes of gaps, read as F. A figure is tested from " +
                std::to_string(kLeastBatches) +
                " batches on, where fair dice\n"
                "  give a batch ";
  out += Printf("%.0f", kSmallestBatchExpected) +
         (replicated ? " or more of what it\n  counts (the gap law: "
                     : " or more of what it counts (the gap law: ") +
         Printf("%.0f", kSmallestBatchExpectedGaps) + " of each class).\n";
  // When every batch holds the same value, their spread is 0 and can't serve as an error. Such a
  // figure was tested with z instead of t, and gets its own line to say where its error comes
  // from.
  for (const Finding& f : evidence.findings) {
    if (IsReferenceTest(f) && f.tested && f.statistic_name == "z") {
      out += "  " + f.title + ": every " + (replicated ? "replication" : "batch") +
             " holds the same, which fair dice all but never give; its error is\n"
             "    that of fair dice for this many throws, and z is read on the normal law\n";
    }
  }
  if (evidence.reference != nullptr) {
    out += "  fair dice: " + std::to_string(evidence.reference->throws) + " throws in " +
           std::to_string(evidence.reference->replications) + " replications (version " +
           evidence.reference->version + "), by\n    " + evidence.reference->command + "\n";
  }
  out += "\n";

  out += "Gap law (gaps between hits, by class)\n";
  out += "  " + Pad("Gaps", 8, false) + Pad("Count", 12, true) + Pad("Share", 11, true) +
         Pad("+-", 10, true) + Pad("Fair dice", 11, true) + Pad("+-", 10, true) + "\n";
  for (const GapClassRow& row : evidence.gap_classes) {
    out += "  " + Pad(row.gaps, 8, false) + Pad(std::to_string(row.count), 12, true) +
           Pad(Printf("%.6f", row.share), 11, true) +
           Pad(row.standard_error > 0 ? Printf("%.1e", row.standard_error) : "", 10, true);
    // The reference columns are the last ones here, so without a reference they are left out and
    // need no filler.
    if (evidence.reference != nullptr) {
      out += Pad(Printf("%.6f", row.reference), 11, true) +
             Pad(Printf("%.1e", row.reference_error), 10, true);
    }
    TrimLine(out);
  }
  out += "\n";

  out += "Range numbers 1-38 (a description: 37 and 38 are not cells of a multinomial)\n";
  out += "  " + Pad("Number", 8, false) + Pad("Count", 12, true) + Pad("Share", 11, true) +
         Pad("Deviation", 12, true) + Pad("+-", 11, true) + Pad("Design", 8, true) + "\n";
  // The deviation always carries its sign: a share of 0.027000 against 1/38 = 0.026316 reads
  // +0.000684. An error or design effect of 0 is left blank instead of being shown as a measured
  // zero.
  for (const RangeNumberRow& row : evidence.range_numbers) {
    out += "  " + Pad(std::to_string(row.number), 8, false) +
           Pad(std::to_string(row.count), 12, true) + Pad(Printf("%.6f", row.share), 11, true) +
           Pad(Printf("%+.6f", row.deviation), 12, true) +
           Pad(row.standard_error > 0 ? Printf("%.1e", row.standard_error) : "", 11, true) +
           Pad(row.design_effect > 0 ? Printf("%.2f", row.design_effect) : "", 8, true);
    TrimLine(out);
  }
  out += replicated
             ? "  Deviation from an even 1/38; +- one standard error from the replications.\n"
             : "  Deviation from an even 1/38; +- one batch-means standard error.\n";
  return out;
}

// Writes two views of the same checkpoints: a grid with a row per test and a column per
// checkpoint, then one line per test that sums up its row.
std::string CheckpointsText(const std::vector<Checkpoint>& checkpoints) {
  std::string out = "Checkpoints (every doubling of the random throws)\n";
  if (checkpoints.empty()) return out + "  none: fewer than 1024 random throws\n";
  // One letter a verdict, so that thirty doublings fit a line.
  out += "  " + Pad("Throws: 2^", 34, false);
  // The heading already holds "2^", so only the exponent is kept: 4096 gives "2^12" and then "12".
  // This relies on each checkpoint standing at an exact power of two; a plain number would lose
  // its first two digits.
  for (const Checkpoint& c : checkpoints) out += Pad(PowerOfTwo(c.throws).substr(2), 4, true);
  out += "\n";
  // Both views loop over this one list, so their rows come in the same order.
  const std::vector<FamilyVerdict> families = FamilyVerdicts(checkpoints);
  for (const FamilyVerdict& family : families) {
    out += "  " + Pad(family.title, 34, false);
    for (const Checkpoint& c : checkpoints) {
      // The dash stays where the checkpoint has no finding of this key or did not test it.
      std::string cell = "-";
      for (const Finding& f : c.findings) {
        if (f.key == family.key && f.tested) cell = VerdictLetter(f.verdict);
      }
      out += Pad(cell, 4, true);
    }
    TrimLine(out);
  }
  out += "  . normal, u unusual, S suspicious, F failed, - not tested (too few throws for it)\n";
  out += "  A mark is one look of many at throws that hold the ones before: " +
         Printf("%.0f", 100 * kFairLooks.some_mark) + " % of " + std::to_string(kFairLooks.runs) +
         " fair runs of " + PowerOfTwo(kFairLooks.throws) +
         "\n  throws showed one somewhere in the grid, so a mark that comes and goes is no "
         "news.\n";
  // The rate is the inverse of the band: a band of 0.05 would read "1 time in 20".
  out +=
      "\n  Verdict across the checkpoints: the last checkpoint's, one look a test, so fair "
      "dice give\n  a test \"unusual\" or worse 1 time in " +
      Printf("%.0f", 1 / kUnusualBand) +
      " (some test of a fair run: " + Printf("%.1f", 100 * kFairLooks.some_verdict_flagged) +
      " % of the " + std::to_string(kFairLooks.runs) + " runs)\n";
  for (const FamilyVerdict& family : families) {
    out += "  " + Pad(family.title, 34, false);
    // Counts the checkpoints that tested this family; with none there is no last verdict to print.
    if (family.checkpoints == 0) {
      out += "not tested\n";
      continue;
    }
    out += std::string(VerdictName(family.last));
    // Two cases of flags: still flagged at the last checkpoint, where the line names the throws
    // from which that held, or flagged only earlier, where it gives the worst verdict and how
    // often, such as "at 3 of 12 checkpoints, not at the last". A family never flagged shows its
    // verdict alone.
    if (family.flagged_since > 0) {
      out += ", flagged from " + PowerOfTwo(family.flagged_since) + " on";
    } else if (family.flagged > 0) {
      out += " (" + std::string(VerdictName(family.worst)) + " at " +
             std::to_string(family.flagged) + " of " + std::to_string(family.checkpoints) +
             " checkpoints, not at the last)";
    }
    out += "\n";
  }
  return out;
}

}  // namespace vardello
