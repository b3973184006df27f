// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/replication_report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>
#include <pcg_random.hpp>

#include "app/window_results.h"
#include "evidence/evidence_json.h"
#include "evidence/evidence_report.h"
#include "evidence/fit_section.h"
#include "evidence/random_evidence.h"
#include "evidence/repeat_finding.h"
#include "evidence/text_columns.h"
#include "evidence/uniformity.h"
#include "evidence/verdict.h"
#include "form/form.h"

namespace vardello {

namespace {

using json = nlohmann::ordered_json;

// The column of a fit's name: "map numbers, not First or Second (all tests)" and a gap.
constexpr std::size_t kFitNameWidth = 46;

// The scoreboard row of the Total: the program keeps no count in it.
constexpr std::size_t kTotalRow = 6;

// One entry stands for one figure of SharesOf. The family picks the JSON array it goes into, the
// index becomes its "name" there, and the label is used by the text report alone.
struct ShareKey {
  std::string family;  // JSON key of the family
  std::string index;   // JSON name of the share within it
  std::string label;   // as the text report names it
};

// The list is built once, on first use, and its order is a contract: entry s names the value at
// position s of SharesOf, and shares_ is indexed the same way. The families give 11 + 216 + 36 +
// 38 + 65 + 4 = 370 entries. Adding or moving a family here needs the same change in SharesOf and
// in the offset Evidence computes.
const std::vector<ShareKey>& ShareKeys() {
  static const std::vector<ShareKey> keys = [] {
    std::vector<ShareKey> out;
    // The form is made only to read the category captions. LabDesc counts from 0, so the share
    // named "1" takes the caption of LabDesc(0).
    const MainForm form;
    // Row 6 is the Total, which is no share.
    for (int i = 1; i <= 12; ++i) {
      if (i != kTotalRow) {
        out.push_back({"categories", std::to_string(i), form.LabDesc(i - 1).Caption()});
      }
    }
    for (int c = 1; c <= 216; ++c) {
      out.push_back({"cells_216", std::to_string(c), "216 cell " + std::to_string(c)});
    }
    for (int n = 1; n <= 36; ++n) {
      out.push_back({"map_numbers", std::to_string(n), "map number " + std::to_string(n)});
    }
    for (int n = 1; n <= 38; ++n) {
      out.push_back({"range_numbers", std::to_string(n), "range number " + std::to_string(n)});
    }
    // Bins 1 to 64 each hold one gap length, and bin 65 gathers every longer gap, hence its
    // different label.
    for (int g = 1; g <= 65; ++g) {
      out.push_back({"gaps", std::to_string(g),
                     g <= 64 ? "gap of " + std::to_string(g) : std::string("gap above 64")});
    }
    for (const char* name : {"hits", "first", "second", "both"}) {
      out.push_back({"hits", name, std::string(name) + " per throw"});
    }
    return out;
  }();
  return keys;
}

template <std::size_t N>
json Array(const std::array<std::int64_t, N>& values) {
  json out = json::array();
  for (std::int64_t v : values) out.push_back(v);
  return out;
}

// The keys and their order match those RowJson writes by hand, so the sums and the rows of the
// JSON can be read alike. A count added here belongs there too.
json CountsJson(const ReplicationCounts& counts) {
  return json{{"throws", counts.throws},
              {"categories", Array(counts.categories)},
              {"cells_216", Array(counts.cells_216)},
              {"map_numbers", Array(counts.map_numbers)},
              {"range_numbers", Array(counts.range_numbers)},
              {"gaps", Array(counts.gaps)},
              {"hits", counts.hits},
              {"first", counts.first},
              {"second", counts.second},
              {"both", counts.both},
              {"repeats", counts.repeats}};
}

// A range of one replication is written as a single number: {3,3} and {7,9} give "3, 7-9". An
// empty list gives an empty string.
std::string RangesText(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
  std::string out;
  for (const auto& [a, b] : ranges) {
    if (!out.empty()) out += ", ";
    out += a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b);
  }
  return out;
}

// Shares the text report lists; the JSON has every share.
bool ShownInText(const ShareKey& key) {
  // This keeps 11 + 38 + 4 = 53 lines in the text report and leaves out the 216 cells, the 36 map
  // numbers and the 65 gap bins.
  return key.family == "categories" || key.family == "range_numbers" || key.family == "hits";
}

// A test of independence as a fit section, so that its p-values go with the fits'.
FitSection SectionOf(const Finding& finding, std::string scope) {
  // A finding that was not tested has no p-value to offer. Marking the section skipped makes Add
  // leave it out of the uniformity samples and RowJson write null for it.
  FitSection section = SectionOfFinding(finding, std::move(scope));
  section.skipped = !finding.tested;
  return section;
}

}  // namespace

// The order of the fits matters to the callers: ReplicationReport collects p-values by position
// and later pairs position f with fit f of the summed counts. The seed is handed to every fit, so
// the same counts and seed are tested the same way on any worker.
std::vector<FitSection> CountFits(const ReplicationCounts& counts, std::uint64_t seed) {
  std::vector<FitSection> fits;
  for (const FitCounts& fit : FitCountsFrom(counts.categories)) {
    fits.push_back(GoodnessOfFit(fit, seed));
  }
  // The cells and the map numbers come out evenly with fair dice, so a replication's own
  // counts test them as the summed counts do.
  const auto even = [](const auto& cells) {
    return FitGroup{{cells.begin(), cells.end()}, std::vector<double>(cells.size(), 1.0)};
  };
  fits.push_back(
      GoodnessOfFit({"cells_216", "216 cells", "all tests", {even(counts.cells_216)}}, seed));
  fits.push_back(GoodnessOfFit(
      {"map_numbers", "map numbers 1-36", "all tests", {even(counts.map_numbers)}}, seed));
  // A map number's throws are First or Second or not: the range numbers 1 to 36 are the
  // others, and the rest of the map number's throws the First or Second ones.
  std::array<std::int64_t, 36> others{};
  // Index 0 is range number 1, so the loop copies range numbers 1 to 36 and leaves out the last
  // two, 37 and 38, which are no map numbers.
  for (std::size_t n = 0; n < 36; ++n) others[n] = counts.range_numbers[n];
  fits.push_back(GoodnessOfFit(
      {"map_numbers_others", "map numbers, not First or Second", "all tests", {even(others)}},
      seed));
  fits.push_back(SectionOf(HitByMapNumberFinding(RangeCountsOf(counts), seed), "all tests"));
  return fits;
}

// The values come out in the order of ShareKeys, one for each entry. The families do not share a
// denominator: some divide by their own sum, others by the throws.
std::vector<double> SharesOf(const ReplicationCounts& counts) {
  // A share whose total is 0 is no figure: NaN, left out of the mean.
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  // The check on the whole avoids a division by zero. Add drops the resulting NaN, so a share's
  // mean may rest on fewer replications than were counted.
  const auto share = [](std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : kNone;
  };
  std::vector<double> out;
  out.reserve(ShareKeys().size());
  std::int64_t last_test = 0;
  // The first five categories add up to the Total, which the counts do not hold themselves. All
  // rows divide by it, the later ones too: with 10, 20, 30, 25 and 15 the Total is 100, and a
  // count of 40 in row 7 gives 0.4. The eleven shares therefore need not add up to 1.
  for (std::size_t i = 0; i < 5; ++i) last_test += counts.categories[i];
  for (std::size_t i = 0; i < counts.categories.size(); ++i) {
    if (i + 1 != kTotalRow) out.push_back(share(counts.categories[i], last_test));
  }
  std::int64_t cells = 0;
  for (std::int64_t c : counts.cells_216) cells += c;
  for (std::int64_t c : counts.cells_216) out.push_back(share(c, cells));
  std::int64_t mapped = 0;
  for (std::int64_t c : counts.map_numbers) mapped += c;
  for (std::int64_t c : counts.map_numbers) out.push_back(share(c, mapped));
  // These divide by all throws and not by the sum of the family, unlike the cells and map numbers
  // above.
  for (std::int64_t c : counts.range_numbers) out.push_back(share(c, counts.throws));
  std::int64_t gaps = 0;
  for (std::int64_t c : counts.gaps) gaps += c;
  for (std::int64_t c : counts.gaps) out.push_back(share(c, gaps));
  for (std::int64_t c : {counts.hits, counts.first, counts.second, counts.both}) {
    out.push_back(share(c, counts.throws));
  }
  return out;
}

// The caller passes the fits in because Add has them already, made with the replication's own
// seed; making them again here would repeat the Monte Carlo work.
std::string RowJson(std::int64_t replication, const ReplicationCounts& counts,
                    const std::vector<FitSection>& fits) {
  // Written by hand: a long run writes a row per replication, and these are whole numbers
  // only. The text is the one nlohmann::json would write for the same object.
  std::string out;
  out.reserve(2048);
  const auto number = [&out](std::int64_t value) {
    // A 64-bit integer needs at most 20 characters, 19 digits and a sign, so 24 always suffice and
    // the error code needs no check.
    std::array<char, 24> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), end);
  };
  // Both helpers put the comma before the key. That is why the replication number is written by
  // hand first: it opens the object and must have no comma ahead of it.
  const auto field = [&](const char* key, std::int64_t value) {
    out += ",\"";
    out += key;
    out += "\":";
    number(value);
  };
  const auto list = [&](const char* key, const auto& values) {
    out += ",\"";
    out += key;
    out += "\":[";
    bool first = true;
    for (std::int64_t v : values) {
      if (!first) out += ',';
      first = false;
      number(v);
    }
    out += ']';
  };
  out += "{\"replication\":";
  number(replication);
  field("throws", counts.throws);
  list("categories", counts.categories);
  list("cells_216", counts.cells_216);
  list("map_numbers", counts.map_numbers);
  list("range_numbers", counts.range_numbers);
  list("gaps", counts.gaps);
  field("hits", counts.hits);
  field("first", counts.first);
  field("second", counts.second);
  field("both", counts.both);
  field("repeats", counts.repeats);
  // The replication's own p-values, the figures the uniformity tests look at.
  out += ",\"p_values\":{";
  for (std::size_t f = 0; f < fits.size(); ++f) {
    if (f > 0) out += ',';
    // The key goes in without escaping, so fit keys must stay plain text with no quotes or
    // backslashes.
    out += '"' + fits[f].key + "\":";
    // These are the same conditions under which Add takes no p-value, so a null here means the fit
    // did not count in the uniformity test either.
    if (fits[f].skipped || fits[f].degrees_of_freedom <= 0) {
      out += "null";
    } else {
      std::array<char, 32> digits{};
      // Called without a precision, to_chars gives the shortest text that reads back as the same
      // double, whatever the locale. That is at most 24 characters, which fits the buffer.
      const auto [end, ec] =
          std::to_chars(digits.data(), digits.data() + digits.size(), fits[f].p_value);
      out.append(digits.data(), end);
    }
  }
  out += "}}";
  return out;
}

// Fitting empty counts is a way to learn how many fits there are; Add makes more room if a
// replication brings more. The first and last numbers are only reported: nothing here checks the
// added replications against them.
ReplicationReport::ReplicationReport(ReplicationSettings settings, std::int64_t first,
                                     std::int64_t last, bool keep_rows)
    : settings_(std::move(settings)),
      first_(first),
      last_(last),
      p_values_(CountFits(ReplicationCounts{}).size()),
      shares_(ShareKeys().size()),
      keep_rows_(keep_rows) {
  // A failure to open the file is only remembered, since a constructor has no error to return.
  // WriteJson reports it once there are rows to write, and the text report works without the file.
  if (keep_rows_) {
    rows_ = std::tmpfile();
    rows_failed_ = rows_ == nullptr;
  }
}

ReplicationReport::~ReplicationReport() {
  // Closing a file from tmpfile also deletes it, and the class cannot be copied, so it is closed
  // once.
  if (rows_ != nullptr) std::fclose(rows_);
}

void ReplicationReport::Missing(std::int64_t replication) { Missing(replication, replication); }

void ReplicationReport::Missing(std::int64_t first, std::int64_t last) {
  // Only the last range can grow, which is why calls must come in replication order. Missing 3,
  // then 4, then 7 leaves the ranges 3-4 and 7; the same numbers out of order would stay apart.
  if (!missing_.empty() && missing_.back().second + 1 == first) {
    missing_.back().second = last;
  } else {
    missing_.emplace_back(first, last);
  }
}

// Each call feeds every running total the report is later made from: the sums, the p-values, the
// samples, the shares and the row file. Calls must not overlap, as nothing here is locked.
void ReplicationReport::Add(std::int64_t replication, const ReplicationCounts& counts,
                            const std::vector<FitSection>* made) {
  // The count goes up before the row is written, because the row's separator depends on it: the
  // first row gets no comma, the later ones do.
  ++counted_;
  sums_.Add(counts);
  std::vector<FitSection> own;
  if (made == nullptr) own = CountFits(counts, ReplicationMonteCarloSeed(replication));
  const std::vector<FitSection>& fits = made != nullptr ? *made : own;
  // A replication may have fits that an empty one has not: room for every one of them.
  if (p_values_.size() < fits.size()) p_values_.resize(fits.size());
  for (std::size_t f = 0; f < fits.size(); ++f) {
    if (!fits[f].skipped && fits[f].degrees_of_freedom > 0) {
      // An exact or Monte Carlo p-value takes few values: drawn within its step, from a
      // stream of the replication's own, it is uniform under fair dice, as the test of the
      // p-values below needs.
      pcg32 within(static_cast<std::uint64_t>(replication), f);
      // The factor is 2 to the power of -32, which turns a 32-bit draw into a number from 0 up to
      // but not including 1; a draw of 2147483648 gives 0.5. The generator is seeded from the
      // replication and the fit alone, so the result does not depend on which thread ran the
      // replication.
      p_values_[f].push_back(RandomizedPValue(fits[f], within() * (1.0 / 4294967296.0)));
    }
  }
  samples_.push_back(SampleOf(RangeCountsOf(counts)));
  const std::vector<double> shares = SharesOf(counts);
  for (std::size_t s = 0; s < shares.size(); ++s) {
    if (!std::isnan(shares[s])) shares_[s].Add(shares[s]);
  }
  // After one failed write no more rows are tried, since a gap in the middle would leave broken
  // JSON. The flag stays set, and WriteJson then refuses to write the rows.
  if (rows_ != nullptr && !rows_failed_) {
    const std::string line =
        (counted_ > 1 ? ",\n    " : "    ") + RowJson(replication, counts, fits);
    rows_failed_ = std::fwrite(line.data(), 1, line.size(), rows_) != line.size();
  }
}

// Built anew from the totals at each call and changing none of them, so the summary and the
// tables, which each call it, agree.
RandomEvidence ReplicationReport::Evidence() const {
  RandomEvidence evidence;
  evidence.throws = sums_.throws;
  // The shipped reference holds for the default queue size; a typed one is looked up.
  evidence.queue_size = 335;
  if (settings_.queue_size) {
    const std::string& typed = *settings_.queue_size;
    // Only one to four digits with no leading zero count as a plain number: "335" is looked up as
    // 335, while "0335", "12a" and an empty text become 0. The limit on the length also keeps stoi
    // from overflowing.
    const bool plain = !typed.empty() && typed.size() <= 4 && typed[0] != '0' &&
                       typed.find_first_not_of("0123456789") == std::string::npos;
    evidence.queue_size = plain ? std::stoi(typed) : 0;
  }
  evidence.reference = ShippedFairReference(evidence.queue_size);
  evidence.replications = counted_;
  // The field is an int while the count has 64 bits, so it is capped at 1073741824 before the
  // cast.
  evidence.batches = static_cast<int>(std::min<std::int64_t>(counted_, 1 << 30));
  // This is a whole-number division: 10 throws in 3 replications give 3. The samples below keep
  // the exact average, 3.33, for the tests.
  evidence.batch_size = counted_ > 0 ? sums_.throws / counted_ : 0;
  const RangeCounts total = RangeCountsOf(sums_);
  evidence.findings = CountFindings(total, CategoryFitCounts(total));
  // The repeats of all replications summed: none pairs a throw with another replication's.
  evidence.findings.push_back(RepeatFinding(total));

  // The figures against fair dice, each replication one sample of them: the spread between
  // them is the variance, with no assumption of independent throws.
  RangeSamples samples;
  samples.total = SampleOf(total);
  samples.list = samples_;
  samples.size =
      counted_ > 0 ? static_cast<double>(sums_.throws) / static_cast<double>(counted_) : 0.0;
  for (Finding& finding : FairDiceFindings(samples, evidence.reference)) {
    // The batches of a single run are the replications here.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"batches", "replications"},
          std::pair<std::string, std::string>{"a batch", "a replication"}}) {
      // The search goes on after the inserted text, so a replacement is never searched again.
      // "batches" must go first: "a batch" also matches inside words such as "extra batches" and
      // would leave a stray "es" behind.
      for (std::size_t at = finding.not_tested.find(from); at != std::string::npos;
           at = finding.not_tested.find(from, at + to.size())) {
        finding.not_tested.replace(at, from.size(), to);
      }
    }
    evidence.findings.push_back(std::move(finding));
  }
  evidence.gap_classes = DescribeGapClasses(samples, evidence.reference);

  // The range numbers as their shares in the replications vary.
  const std::size_t range_at = 11 + 216 + 36;
  for (std::size_t n = 0; n < 38; ++n) {
    RangeNumberRow row;
    row.number = static_cast<int>(n + 1);
    row.count = sums_.range_numbers[n];
    if (sums_.throws > 0) {
      row.share = static_cast<double>(row.count) / static_cast<double>(sums_.throws);
      const RunningMean& mean = shares_[range_at + n];
      // A spread needs at least two replications. The share itself is pooled over all throws,
      // while its standard error comes from how the replications' own shares differ.
      if (mean.Count() > 1) {
        row.standard_error = std::sqrt(mean.Variance() / static_cast<double>(mean.Count()));
        const double binomial = row.share * (1 - row.share) / static_cast<double>(sums_.throws);
        // The design effect is the observed variance over the one independent throws would have.
        // With a share of 0.025 in 10000 throws the latter is 0.0000024375; a standard error of
        // 0.002 then gives about 1.64. A share of 0 or 1 has no binomial variance, so the division
        // is left out.
        if (binomial > 0) row.design_effect = row.standard_error * row.standard_error / binomial;
      }
    }
    row.deviation = row.share - 1.0 / 38;
    evidence.range_numbers.push_back(row);
  }
  return evidence;
}

Summary ReplicationReport::TheSummary() const {
  RandomEvidence evidence = Evidence();
  // The dice are judged by the summed counts and by how each fit's p-values spread over the
  // replications, the worst of both: a fault that comes and goes between replications can
  // cancel out in the sums and still show in the spread.
  const std::vector<FitSection> fits = CountFits(sums_);
  for (std::size_t f = 0; f < fits.size(); ++f) {
    // The bounds check hands an empty list to the test when a fit of the sums has no collected
    // p-values, and the finding then says there were too few.
    const UniformityTest test =
        KolmogorovSmirnovUniform(f < p_values_.size() ? p_values_[f] : std::vector<double>());
    Finding finding;
    finding.key = fits[f].key + "_across_replications";
    finding.title =
        "the p-values of " + fits[f].title + " (" + fits[f].scope + ") across the replications";
    finding.throws = sums_.throws;
    if (test.count < 2) {
      finding.not_tested = "too few replications";
    } else {
      finding.tested = true;
      finding.statistic_name = "D";
      finding.statistic = test.statistic;
      finding.p_value = test.p_value;
      finding.verdict = VerdictOf(test.p_value);
    }
    // These findings go into the local copy only. Text calls Evidence for its main tables, so it
    // can show the spread of the p-values in a table of its own.
    evidence.findings.push_back(std::move(finding));
  }
  SummaryRun run;
  run.throws = sums_.throws;
  run.replications = static_cast<int>(std::min<std::int64_t>(counted_, 1 << 30));
  run.seed = settings_.seed;
  run.seed_from_clock = settings_.seed_from_clock;
  run.face_weights = settings_.face_weights;
  if (!missing_.empty()) run.shortfall = "cut short";
  return Summarize(evidence, run);
}

std::string ReplicationReport::Text() const {
  std::string out = SummaryText(TheSummary()) + "\n";
  out += "seed: " + std::to_string(settings_.seed);
  if (settings_.seed_from_clock) {
    out += " (from the clock; --seed " + std::to_string(settings_.seed) + " repeats this run)";
  }
  out += "\nactions:";
  for (const std::string& a : settings_.actions) out += " " + a;
  out += " (on a fresh program in every replication)\n";
  if (settings_.queue_size) out += "queue size typed: " + *settings_.queue_size + "\n";
  out += "update exponent " + std::to_string(settings_.update_exponent) + "\n";
  if (settings_.face_weights) {
    out += "loaded dice: every die shows faces 1 to 6 with weights";
    for (double w : *settings_.face_weights) out += " " + Printf("%g", w);
    out += "\n";
  }
  out += "replications " + std::to_string(first_) + "-" + std::to_string(last_) + ": " +
         std::to_string(counted_) + " counted";
  if (!missing_.empty()) out += "; not counted: " + RangesText(missing_);
  if (!interrupted_by_.empty()) out += "; interrupted by " + interrupted_by_;
  out += "\n\n";

  const std::vector<FitSection> fits = CountFits(sums_);
  out += "Counts summed over the replications (" + std::to_string(sums_.throws) +
         " throws in the range numbers)\n";
  std::int64_t last_test = 0;
  for (std::size_t i = 0; i < 5; ++i) last_test += sums_.categories[i];
  const std::vector<ShareKey>& keys = ShareKeys();
  out += "  " + Pad("Category (last test)", 22, false) + Pad("Count", 14, true) +
         Pad("Share", 12, true) + "\n";
  const MainForm form;
  for (std::size_t i = 0; i < 12; ++i) {
    // The Total row shows the sum made above, as the counts keep nothing there. Its share column
    // stays blank, and the padding left at the end of the line is trimmed.
    const std::int64_t count = i + 1 == kTotalRow ? last_test : sums_.categories[i];
    out += "  " + Pad(form.LabDesc(static_cast<int>(i)).Caption(), 22, false) +
           Pad(std::to_string(count), 14, true) +
           Pad(last_test > 0 && i + 1 != kTotalRow
                   ? Printf("%.6f", static_cast<double>(count) / static_cast<double>(last_test))
                   : "",
               12, true);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  out += "  Hits " + std::to_string(sums_.hits) + ", First " + std::to_string(sums_.first) +
         ", Second " + std::to_string(sums_.second) + ", Both " + std::to_string(sums_.both) +
         "\n\n";

  // The tests of the summed counts are those under the random throws, with their verdicts:
  // each test is shown once, with one p-value.
  out += EvidenceText(Evidence(), {}) + "\n";

  out += "Across the replications: each fit's p-values against an even spread on 0 to 1\n";
  out += "(Kolmogorov-Smirnov)\n";
  out += "  " + Pad("Counts", kFitNameWidth, false) + Pad("Fits", 10, true) + Pad("D", 10, true) +
         Pad("p-value", 11, true) + "  Verdict\n";
  for (std::size_t f = 0; f < fits.size(); ++f) {
    const UniformityTest test =
        KolmogorovSmirnovUniform(f < p_values_.size() ? p_values_[f] : std::vector<double>());
    out += "  " + Pad(fits[f].title + " (" + fits[f].scope + ")", kFitNameWidth, false) +
           Pad(std::to_string(test.count), 10, true);
    // This is the same limit of two p-values as in TheSummary and WriteJson; all three must agree,
    // or the summary would judge a fit that the table calls too few.
    if (test.count < 2) {
      out += "  too few\n";
      continue;
    }
    out += Pad(Printf("%.4f", test.statistic), 10, true) +
           Pad(Printf("%.4g", test.p_value), 11, true) + "  " +
           std::string(VerdictName(VerdictOf(test.p_value))) + "\n";
  }
  out += "\n";

  out += "Across the replications: each share's mean, its standard error and 95% interval\n";
  out += "(Student's t); --json gives every share of every family\n";
  out += "  " + Pad("Share", 22, false) + Pad("Mean", 12, true) + Pad("Std error", 12, true) +
         Pad("95% interval", 26, true) + "\n";
  for (std::size_t s = 0; s < keys.size(); ++s) {
    if (!ShownInText(keys[s])) continue;
    const MeanEstimate m = EstimateMean(shares_[s]);
    out += "  " + Pad(keys[s].label, 22, false);
    if (m.count == 0) {
      while (out.back() == ' ') out.pop_back();
      out += "\n";
      continue;
    }
    out += Pad(Printf("%.6f", m.mean), 12, true);
    // Without an interval the line ends after the mean, with no standard error shown.
    if (m.has_interval) {
      out += Pad(Printf("%.6f", m.standard_error), 12, true) +
             Pad(Printf("%.6f", m.low) + " to " + Printf("%.6f", m.high), 26, true);
    }
    out += "\n";
  }
  return out;
}

// Although const, this moves the position in the row file, so it must not run at the same time as
// Add or another WriteJson on the same report.
bool ReplicationReport::WriteJson(std::ostream& out, std::string& error) const {
  json doc;
  doc["schema"] = kReplicationsSchema;
  doc["program"] = "vardello-sim";
  doc["version"] = settings_.version;
  doc["summary"] = SummaryJson(TheSummary());
  doc["seed"] = settings_.seed;
  doc["seed_from_clock"] = settings_.seed_from_clock;
  doc["actions"] = settings_.actions;
  doc["queue_size"] = settings_.queue_size ? json(*settings_.queue_size) : json(nullptr);
  doc["update_exponent"] = settings_.update_exponent;
  doc["loaded"] =
      settings_.face_weights ? json{{"face_weights", *settings_.face_weights}} : json(nullptr);
  json missing = json::array();
  // Each range becomes a pair of numbers, a single replication too: missing 5 is written as [5,
  // 5].
  for (const auto& [a, b] : missing_) missing.push_back({a, b});
  doc["replications"] = {
      {"first", first_}, {"last", last_}, {"counted", counted_}, {"missing", missing}};
  if (!interrupted_by_.empty()) doc["replications"]["interrupted_by"] = interrupted_by_;
  doc["sums"] = CountsJson(sums_);

  const std::vector<FitSection> fits = CountFits(sums_);
  json fit_rows = json::array();
  json uniformity = json::array();
  for (std::size_t f = 0; f < fits.size(); ++f) {
    const FitSection& fit = fits[f];
    fit_rows.push_back(FitJson(fit));
    const UniformityTest test =
        KolmogorovSmirnovUniform(f < p_values_.size() ? p_values_[f] : std::vector<double>());
    const bool enough = test.count >= 2;
    uniformity.push_back(
        {{"name", fit.key},
         {"fits", test.count},
         {"ks_statistic", enough ? json(test.statistic) : json(nullptr)},
         {"ks_p_value", enough ? json(test.p_value) : json(nullptr)},
         {"verdict", enough ? json(VerdictName(VerdictOf(test.p_value))) : json(nullptr)}});
  }
  doc["goodness_of_fit"] = std::move(fit_rows);
  json random = EvidenceJson(Evidence(), RangeCountsOf(sums_), {});
  random["variance_from"] = "replications";
  doc["random_throws"] = std::move(random);

  json shares = json::object();
  const std::vector<ShareKey>& keys = ShareKeys();
  for (std::size_t s = 0; s < keys.size(); ++s) {
    const MeanEstimate m = EstimateMean(shares_[s]);
    json share = {{"name", keys[s].index}, {"replications", m.count}};
    share["mean"] = m.count > 0 ? json(m.mean) : json(nullptr);
    share["standard_error"] = m.has_interval ? json(m.standard_error) : json(nullptr);
    share["low_95"] = m.has_interval ? json(m.low) : json(nullptr);
    share["high_95"] = m.has_interval ? json(m.high) : json(nullptr);
    // The family's array is made when its first share comes up. The JSON type keeps insertion
    // order, so families and shares appear in the order of ShareKeys.
    if (!shares.contains(keys[s].family)) shares[keys[s].family] = json::array();
    shares[keys[s].family].push_back(std::move(share));
  }
  doc["across_replications"] = {{"p_value_uniformity", std::move(uniformity)},
                                {"shares", std::move(shares)}};
  // This key must be the last one added to the document: the code below looks for the empty array
  // at the very end of the text.
  doc["rows"] = json::array();

  // The rows, one line each, go where the empty array stands, straight from their file.
  std::string text = doc.dump(2);
  const std::string empty_rows = "\"rows\": []\n}";
  // The check guards the cut that follows. If a later key or another indent changed the ending,
  // cutting a fixed length would damage the document, so it stops before anything is written.
  if (text.size() < empty_rows.size() ||
      text.compare(text.size() - empty_rows.size(), empty_rows.size(), empty_rows) != 0) {
    error = "internal error: the report's rows have no place";
    return false;
  }
  text.resize(text.size() - empty_rows.size());
  // From here on the stream holds part of the document, so a caller that gets false must discard
  // what was written.
  out << text << "\"rows\": [";
  if (keep_rows_ && counted_ > 0) {
    // The flush is needed before the file is read: C requires it, or a repositioning, between
    // writing and reading a stream, and it also brings out write errors still held in the buffer.
    if (rows_failed_ || rows_ == nullptr || std::fflush(rows_) != 0) {
      error = "keeping the replications' rows in a temporary file failed";
      return false;
    }
    out << "\n";
    std::rewind(rows_);
    std::array<char, 1 << 16> buffer{};
    std::size_t got = 0;
    // Copying in blocks of 65536 bytes keeps memory the same however many rows there are.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), rows_)) > 0) {
      out.write(buffer.data(), static_cast<std::streamsize>(got));
    }
    const bool read_failed = std::ferror(rows_) != 0;
    // Going back to the end lets a later Add append after the last row instead of overwriting. The
    // read error is taken first, so that the seek cannot disturb it.
    std::fseek(rows_, 0, SEEK_END);
    if (read_failed) {
      error = "reading back the replications' rows failed";
      return false;
    }
    out << "\n  ";
  }
  out << "]\n}\n";
  return true;
}

}  // namespace vardello
