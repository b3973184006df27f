// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "evidence/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vardello {

namespace {

// Turns a run's findings into four lines of text, in fixed order: tests of the counts against
// their chances, tests against fair dice, the mapping, and the run itself. Summarize calls the
// builders: TestsLine splits the shared list of findings by against_fair_dice and lets WorstOf
// pick the one that speaks for the group, MappingLine looks up two shares by key and sets them
// beside the fair reference, and RunLine describes what was run. Only TestsLine sets a verdict, so
// the mapping and the run never affect summary.worst, which SummaryReaches compares with a level.
constexpr double kEven = 1.0 / 38;

// The format must take exactly one double. Text beyond 63 characters is cut, not overrun.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A p-value as a sentence carries it: two figures, and no "0" for one far below print.
std::string PText(double p) { return p > 0 ? "= " + Format("%.2g", p) : std::string("< 1e-300"); }

// How far out a test lies, on either side: a p-value near 1 is as odd as one near 0.
double Extremity(const Finding& f) { return std::min(f.upper_tail, f.lower_tail); }

// The worst of the tests: the highest verdict, and of those the one furthest out.
const Finding* WorstOf(const std::vector<const Finding*>& tested) {
  const Finding* worst = nullptr;
  for (const Finding* f : tested) {
    // Both comparisons are strict, so of two findings equal in verdict and extremity the earlier
    // stays. Tails of 0.998 and 0.002 give an extremity of 0.002, which beats a finding whose
    // smaller tail is 0.01, but only within the same verdict.
    if (worst == nullptr || f->verdict > worst->verdict ||
        (f->verdict == worst->verdict && Extremity(*f) < Extremity(*worst))) {
      worst = f;
    }
  }
  return worst;
}

// Only 1 takes the singular; 0 reads as the plural.
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The line of a group of tests: its worst verdict naming the test, or why none was made.
SummaryLine TestsLine(std::string key, std::string question, const std::vector<Finding>& all,
                      bool against_fair_dice, const char* group, const char* groups) {
  SummaryLine line;
  line.key = std::move(key);
  line.question = std::move(question);
  std::vector<const Finding*> tested;
  std::vector<const Finding*> untested;
  for (const Finding& f : all) {
    // Both groups come from one list, so a finding lands in the line whose flag it matches and is
    // not mentioned in the other.
    if (f.against_fair_dice != against_fair_dice) continue;
    (f.tested ? tested : untested).push_back(&f);
  }
  // The verdict stays unset here, which keeps an untested group out of the summary's worst. This
  // return also guards the dereference of WorstOf below, which gives null for an empty list.
  if (tested.empty()) {
    line.word = "not tested";
    line.text = std::string("No ") + group + " was made: " +
                (untested.empty() ? std::string("there was nothing to test")
                                  : untested.front()->not_tested) +
                ".";
    return line;
  }
  const Finding& worst = *WorstOf(tested);
  line.verdict = worst.verdict;
  line.word = std::string(VerdictName(worst.verdict));
  // The worst finding is itself counted here when it is not normal, so the text never says "0
  // flagged" beside a raised verdict.
  const std::size_t flagged =
      static_cast<std::size_t>(std::count_if(tested.begin(), tested.end(), [](const Finding* f) {
        return f->verdict != Verdict::Normal;
      }));
  // A normal worst speaks for the whole group, as WorstOf ranks by verdict before extremity.
  if (worst.verdict == Verdict::Normal) {
    line.text =
        (tested.size() == 1 ? "The " + Count(1, group, groups) + " is normal"
                            : "All " + Count(tested.size(), group, groups) + " are normal") +
        "; the furthest out is " + worst.title + ", p " + PText(worst.p_value) + ".";
  } else {
    line.text = "The worst of " + Count(tested.size(), group, groups) + " is " + worst.title +
                ", p " + PText(worst.p_value) + " (" + std::to_string(flagged) + " flagged).";
  }
  // Only the first untested finding's reason is quoted, however many there are.
  if (!untested.empty()) {
    line.text += " " + Count(untested.size(), "other was", "others were") +
                 " not tested: " + untested.front()->not_tested + ".";
  }
  return line;
}

// The first match wins, and null means no such key. The pointer goes into the caller's vector, so
// it holds only while that vector is unchanged.
const Finding* FindingOf(const std::vector<Finding>& findings, const std::string& key) {
  for (const Finding& f : findings) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

double Percent(double share) { return (share - kEven) / kEven * 100; }

// As many decimals as the error needs for its first figure, two at the least.
int Decimals(double error) {
  // Written as a negation so that a NaN error also ends here, before the logarithm.
  if (!(error > 0)) return 2;
  // An error of 0.004 has a logarithm of about -2.4, floored to -3, so 3 decimals; 3.5 would give
  // 0 and is raised to 2, and 1e-9 would give 9 and is held at 6.
  return std::clamp(-static_cast<int>(std::floor(std::log10(error))), 2, 6);
}

std::string ErrorText(double error, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "(+- %.*f %%)", decimals, error);
  return text;
}

// The figure and its error share the decimals, so both end at the same digit: 0.1234 with an error
// of 0.004 reads "+0.123 % (+- 0.004 %)".
std::string Signed(double percent, double error) {
  const int decimals = Decimals(error);
  char text[48];
  std::snprintf(text, sizeof text, "%+.*f %% ", decimals, percent);
  return text + ErrorText(error, decimals);
}

// "0.197 % more", and the error apart, so that a sentence can put words between.
std::string MoreOrLess(double percent, int decimals) {
  char text[48];
  // The word carries the sign, hence the absolute value; exactly zero reads as "more".
  std::snprintf(text, sizeof text, "%.*f %% %s", decimals, std::fabs(percent),
                percent >= 0 ? "more" : "less");
  return text;
}

SummaryLine MappingLine(const RandomEvidence& evidence, std::vector<MappingExcess>& mapping) {
  SummaryLine line;
  line.key = "mapping";
  line.question = "Mapping";
  const Finding* s37 = FindingOf(evidence.findings, "share_37");
  const Finding* s38 = FindingOf(evidence.findings, "share_38");
  const FairReference* fair = evidence.reference;
  MappingExcess e37{"37"}, e38{"38"}, rest{"1-36"};
  if (fair != nullptr) {
    e37.fair_known = e38.fair_known = rest.fair_known = true;
    e37.fair_percent = Percent(fair->share_37.value);
    // An error is only scaled by 1/38, without the subtraction Percent makes, since shifting a
    // share does not change its error.
    e37.fair_error = fair->share_37.standard_error / kEven * 100;
    e38.fair_percent = Percent(fair->share_38.value);
    e38.fair_error = fair->share_38.standard_error / kEven * 100;
    // The mean of 1 to 36 is what 37 and 38 leave; its error is bounded by theirs added.
    rest.fair_percent = Percent((1 - fair->share_37.value - fair->share_38.value) / 36);
    rest.fair_error =
        (fair->share_37.standard_error + fair->share_38.standard_error) / 36 / kEven * 100;
  }
  // Both shares are needed, because the figure for 1-36 is derived from what the two leave.
  const bool run_known = s37 != nullptr && s38 != nullptr && evidence.throws > 0;
  if (run_known) {
    e37.run_known = e38.run_known = rest.run_known = true;
    e37.run_percent = Percent(s37->value);
    e37.run_error = s37->standard_error / kEven * 100;
    e38.run_percent = Percent(s38->value);
    e38.run_error = s38->standard_error / kEven * 100;
    // Shares of 0.0270 and 0.0266 leave 0.9464, or about 0.02629 for each of the 36, which is 0.10
    // % below 1/38.
    rest.run_percent = Percent((1 - s37->value - s38->value) / 36);
    rest.run_error = (s37->standard_error + s38->standard_error) / 36 / kEven * 100;
  }
  // All three entries are stored even when nothing is known; readers must check fair_known and
  // run_known before using the zeros.
  mapping = {e37, e38, rest};

  if (fair != nullptr) {
    // Uneven when fair dice put 37 or 38 off 1/38 by more than four of their errors.
    const bool uneven = std::fabs(e37.fair_percent) > 4 * e37.fair_error ||
                        std::fabs(e38.fair_percent) > 4 * e38.fair_error;
    // The word judges the fair reference alone. This run's shares are only reported in the text
    // and cannot change it.
    line.word = uneven ? "uneven" : "even";
    const int d37 = Decimals(e37.fair_error);
    const int d38 = Decimals(e38.fair_error);
    const int drest = Decimals(rest.fair_error);
    line.text = "With fair dice 37 comes up " + MoreOrLess(e37.fair_percent, d37) +
                " often than 1/38 " + ErrorText(e37.fair_error, d37) + ", 38 " +
                MoreOrLess(e38.fair_percent, d38) + " " + ErrorText(e38.fair_error, d38) +
                ", each of 1-36 " + MoreOrLess(rest.fair_percent, drest) + " on average " +
                ErrorText(rest.fair_error, drest) + ".";
  } else {
    line.word = "not known";
    line.text = "No fair-dice reference for queue size " + std::to_string(evidence.queue_size) +
                ", so what fair dice give is not known.";
  }
  // Independent of the reference: a run's own shares are shown even where the fair ones are not
  // known.
  if (run_known) {
    line.text += " This run: 37 " + Signed(e37.run_percent, e37.run_error) + ", 38 " +
                 Signed(e38.run_percent, e38.run_error) + ", 1-36 " +
                 Signed(rest.run_percent, rest.run_error) + ".";
  } else {
    line.text += " This run counted no range numbers.";
  }
  return line;
}

std::string Weight(double w) {
  char text[32];
  // Fifteen significant digits with trailing zeros dropped, so 1.1 prints as "1.1" and 2 as "2".
  std::snprintf(text, sizeof text, "%.15g", w);
  return text;
}

SummaryLine RunLine(const RandomEvidence& evidence, const SummaryRun& run) {
  SummaryLine line;
  line.key = "run";
  line.question = "Run";
  line.word = run.shortfall.empty() ? "done" : run.shortfall;
  // An alias of line.text, so everything appended below ends up in the returned line.
  std::string& text = line.text;
  text = std::to_string(run.throws) + " random throws";
  if (run.replications > 0) {
    text +=
        " in " + Count(static_cast<std::size_t>(run.replications), "replication", "replications");
  }
  if (!run.random_tests.empty()) {
    text += run.random_tests.size() == 1 ? " (test " : " (tests ";
    for (std::size_t i = 0; i < run.random_tests.size(); ++i) {
      text += (i == 0 ? "" : ", ") + std::to_string(run.random_tests[i]);
    }
    text += ")";
  }
  std::size_t tests = 0;
  // Counts the tested findings of both groups, not just those of one line.
  for (const Finding& f : evidence.findings) tests += f.tested ? 1 : 0;
  text += ", " + Count(tests, "test", "tests") + " made of them.";
  // A replay file takes precedence: when one is set, the seed is not mentioned.
  if (run.replay_file) {
    text += " Replayed from " + *run.replay_file + ".";
  } else if (run.seed) {
    text +=
        " Seed " + std::to_string(*run.seed) + (run.seed_from_clock ? " (from the clock)." : ".");
  }
  if (run.face_weights) {
    std::string loaded;
    for (std::size_t f = 0; f < run.face_weights->size(); ++f) {
      const double w = (*run.face_weights)[f];
      // Faces of weight exactly 1 are left out, so only a final 1.5 gives "6 weighs 1.5". If all
      // six are 1, the list stays empty and the wording below changes.
      if (w == 1) continue;
      loaded += (loaded.empty() ? "" : ", ") + std::to_string(f + 1) + " weighs " + Weight(w);
    }
    text += loaded.empty() ? " Dice loaded, all faces even." : " Loaded dice: " + loaded + ".";
  } else if (run.dice_known) {
    // Reached only without face weights; when the dice are not known either, the line says nothing
    // about them.
    text += " Fair dice.";
  }
  return line;
}

}  // namespace

Summary Summarize(const RandomEvidence& evidence, const SummaryRun& run) {
  Summary summary;
  summary.lines.push_back(TestsLine("dice", "Dice", evidence.findings, false,
                                    "test of the counts against their chances",
                                    "tests of the counts against their chances"));
  summary.lines.push_back(TestsLine("mechanism", "Mechanism", evidence.findings, true,
                                    "test against fair dice", "tests against fair dice"));
  // Fills summary.mapping as well as returning the line, so the figures and the sentence come from
  // the same values.
  summary.lines.push_back(MappingLine(evidence, summary.mapping));
  summary.lines.push_back(RunLine(evidence, run));
  for (const SummaryLine& line : summary.lines) {
    // Lines without a verdict are skipped, so worst stays unset when neither group was tested.
    if (line.verdict)
      summary.worst = summary.worst ? Worst(*summary.worst, *line.verdict) : *line.verdict;
  }
  return summary;
}

// The match is exact, case included, against VerdictName, so the names read here are those the
// summary prints. Normal's name is accepted too; anything else gives nullopt.
std::optional<Verdict> VerdictFromName(std::string_view name) {
  for (Verdict v : {Verdict::Normal, Verdict::Unusual, Verdict::Suspicious, Verdict::Failed}) {
    if (VerdictName(v) == name) return v;
  }
  return std::nullopt;
}

// With nothing tested this is false for every level, Normal included.
bool SummaryReaches(const Summary& summary, Verdict level) {
  return summary.worst && *summary.worst >= level;
}

}  // namespace vardello
