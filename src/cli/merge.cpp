// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/merge.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/replication_report.h"
#include "cli/html_report.h"
#include "cli/options.h"
#include "core/state_io.h"

namespace vardello {

namespace {

using json = nlohmann::json;

// Joins the JSON outputs of several replicated runs into one report. Each file is parsed, its
// settings and range are checked and compared with the first file's, and its rows go into a map
// keyed by replication, where a number met twice stops the merge. After the last file the
// replications without a row are worked out as ranges, and rows and ranges are fed to the report
// in ascending order. The report is written only after every input has passed, so a refused merge
// prints no report.
struct MergeInput {
  std::string path;
  ReplicationSettings settings;
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// A whole number of the JSON; one past INT64_MAX, which would wrap, as INT64_MAX, which no
// count may be either.
std::int64_t Whole(const json& v) {
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return INT64_MAX;
  }
  return v.get<std::int64_t>();
}

// Reads the array `key` of `row` into `into`; false when it is not an array of that many
// whole numbers.
template <std::size_t N>
bool ReadArray(const json& row, const char* key, std::array<std::int64_t, N>& into) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_array() || it->size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const json& v = (*it)[i];
    if (!v.is_number_integer()) return false;
    into[i] = Whole(v);
  }
  return true;
}

// A number written with a fraction, such as 3.0, is stored by the parser as floating point and is
// refused here.
bool ReadNumber(const json& row, const char* key, std::int64_t& into) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number_integer()) return false;
  into = Whole(*it);
  return true;
}

// The chain stops at the first field that fails and may leave counts half filled, so a caller must
// drop it on false.
bool ReadCounts(const json& row, ReplicationCounts& counts) {
  return row.is_object() && ReadNumber(row, "throws", counts.throws) &&
         ReadArray(row, "categories", counts.categories) &&
         ReadArray(row, "cells_216", counts.cells_216) &&
         ReadArray(row, "map_numbers", counts.map_numbers) &&
         ReadArray(row, "range_numbers", counts.range_numbers) &&
         ReadArray(row, "gaps", counts.gaps) && ReadNumber(row, "hits", counts.hits) &&
         ReadNumber(row, "first", counts.first) && ReadNumber(row, "second", counts.second) &&
         ReadNumber(row, "both", counts.both) && ReadNumber(row, "repeats", counts.repeats);
}

// Which setting two runs differ in, or empty when they agree.
std::string Difference(const ReplicationSettings& a, const ReplicationSettings& b) {
  // Only the first difference is named. The merged report carries one file's settings, so a field
  // left out here would let unlike runs be added together under settings that hold for just some
  // of them.
  if (a.version != b.version) return "program version (" + a.version + " and " + b.version + ")";
  if (a.seed != b.seed) {
    return "seed (" + std::to_string(a.seed) + " and " + std::to_string(b.seed) + ")";
  }
  if (a.seed_from_clock != b.seed_from_clock) return "whether the seed came from the clock";
  if (a.actions != b.actions) return "actions";
  if (a.queue_size != b.queue_size) return "queue size";
  if (a.update_exponent != b.update_exponent) return "update exponent";
  if (a.face_weights != b.face_weights) return "loaded dice";
  return "";
}

// Reads the settings of a run and its replication range, each held to what the program writes:
// the seed an unsigned 64-bit number, the update exponent 0 to 3, the actions words the
// command line takes, the queue size one line of text, replications 1 to 10^9. Returns the
// name of the first field that is not so, or nothing.
std::string ReadSettings(const json& doc, MergeInput& input, std::int64_t& counted) {
  ReplicationSettings& s = input.settings;
  // Gives a null pointer for an absent key, which keeps it apart from a key whose value is JSON
  // null: queue_size and loaded accept the latter but not the former.
  const auto at = [&doc](const char* key) -> const json* {
    const auto it = doc.find(key);
    return it == doc.end() ? nullptr : &*it;
  };
  const json* version = at("version");
  if (version == nullptr || !version->is_string()) return "version";
  s.version = version->get<std::string>();
  const json* seed = at("seed");
  // The parser stores a whole number without a minus sign as unsigned, so this refuses negative
  // seeds and fractions and keeps all 64 bits.
  if (seed == nullptr || !seed->is_number_unsigned()) return "seed";
  s.seed = seed->get<std::uint64_t>();
  const json* clock = at("seed_from_clock");
  if (clock == nullptr || !clock->is_boolean()) return "seed_from_clock";
  s.seed_from_clock = clock->get<bool>();
  const json* actions = at("actions");
  if (actions == nullptr || !actions->is_array() || actions->empty()) return "actions";
  for (const json& a : *actions) {
    std::string error;
    if (!a.is_string() || !ParseAction(a.get<std::string>(), error)) return "actions";
    s.actions.push_back(a.get<std::string>());
  }
  const json* queue = at("queue_size");
  if (queue == nullptr || !(queue->is_null() || queue->is_string())) return "queue_size";
  if (queue->is_string()) {
    s.queue_size = queue->get<std::string>();
    if (!IsOneLineUtf8(*s.queue_size)) return "queue_size";
  }
  const json* exponent = at("update_exponent");
  // A value past INT64_MAX wraps to a negative one in the conversion and so fails the test for
  // below 0.
  if (exponent == nullptr || !exponent->is_number_integer() || exponent->get<std::int64_t>() < 0 ||
      exponent->get<std::int64_t>() > 3) {
    return "update_exponent";
  }
  s.update_exponent = exponent->get<int>();
  // Loaded dice: null, or six positive weights.
  const json* loaded = at("loaded");
  if (loaded == nullptr) return "loaded";
  if (!loaded->is_null()) {
    // For anything but an object this is end(), so the next test refuses it before the iterator is
    // read. The size test there allows no other key beside face_weights.
    const auto weights = loaded->is_object() ? loaded->find("face_weights") : loaded->end();
    if (weights == loaded->end() || !weights->is_array() || weights->size() != 6 ||
        loaded->size() != 1) {
      return "loaded";
    }
    std::array<double, 6> w{};
    for (std::size_t f = 0; f < 6; ++f) {
      const json& one = (*weights)[f];
      if (!one.is_number() || !(one.get<double>() > 0) || !std::isfinite(one.get<double>())) {
        return "loaded";
      }
      w[f] = one.get<double>();
    }
    s.face_weights = w;
  }
  const json* range = at("replications");
  if (range == nullptr || !range->is_object()) return "replications";
  const auto bounded = [&range](const char* key, std::int64_t lo, std::int64_t hi,
                                std::int64_t& into) {
    const auto it = range->find(key);
    if (it == range->end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
      return false;
    }
    into = it->get<std::int64_t>();
    return into >= lo && into <= hi;
  };
  // The order matters: last is bounded by first, and counted by both. With first 101 and last 200,
  // counted may be 0 to 100.
  if (!bounded("first", 1, kMaxReplications, input.first)) return "replications.first";
  if (!bounded("last", input.first, kMaxReplications, input.last)) return "replications.last";
  if (!bounded("counted", 0, input.last - input.first + 1, counted)) {
    return "replications.counted";
  }
  return "";
}

}  // namespace

// Bad input, from the arguments to overlapping rows, ends with kExitBadArguments, while a failure
// to make or write the output ends with kExitFailed.
int RunMerge(int argc, const char* const* argv, const SimStreams& streams) {
  CLI::App app(
      "Joins the --json outputs of replicated runs of the same settings (for example the jobs\n"
      "of an array, each run with --replication-range A-B) into the report of one run that\n"
      "holds all their replications.\n",
      "vardello-sim merge");
  bool allow_gaps = false;
  bool as_json = false;
  std::vector<std::string> paths;
  app.add_flag("--allow-gaps", allow_gaps,
               "Merge even when replications are missing; the report names them");
  app.add_flag("--json", as_json, "Print the merged report as one JSON document");
  std::string html_path;
  app.add_option("--html", html_path,
                 "Also write the merged report as one HTML page ('-': stdout, instead of "
                 "the report)")
      ->type_name("FILE");
  app.add_option("FILE", paths, "The --json outputs to merge")->required()->type_name("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help arrives as a ParseError too, with exit code 0: its text goes to the
    // output stream and the command counts as done.
    std::ostringstream out;
    std::ostringstream err;
    const int code = app.exit(e, out, err);
    streams.out << out.str();
    if (code != 0) streams.err << "vardello-sim merge: " << err.str();
    return code == 0 ? kExitDone : kExitBadArguments;
  }
  const auto refuse = [&streams](const std::string& message) {
    streams.err << "vardello-sim merge: " << message << '\n';
    return kExitBadArguments;
  };

  std::vector<MergeInput> inputs;
  // The second of each pair is the index in inputs of the file the row came from, kept for the
  // message on an overlap. The gap search and the report below depend on the map's ascending
  // order.
  std::map<std::int64_t, std::pair<ReplicationCounts, std::size_t>> rows;  // by replication
  // Used just to check that the totals stay within the limit; the report is given the rows, not
  // this sum.
  ReplicationCounts sums;
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return refuse(path + ": cannot be read");
    // Read whole first: parsing from memory is twice as fast as from a stream.
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return refuse(path + ": cannot be read");
    json doc = json::parse(bytes, nullptr, false);
    bytes = std::string();
    if (doc.is_discarded() || !doc.is_object()) return refuse(path + ": is not a JSON document");
    const auto text = [&doc](const char* key) {
      const auto it = doc.find(key);
      return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text("program") != "vardello-sim" || text("schema") != kReplicationsSchema) {
      return refuse(path + ": is not the --json output of a run with replications");
    }
    MergeInput input;
    input.path = path;
    std::int64_t counted = 0;
    if (const std::string field = ReadSettings(doc, input, counted); !field.empty()) {
      if (field == "loaded" && !doc.contains("loaded")) {
        // Written before the replications said whether their dice were loaded: merged with
        // others, fair and loaded runs could be taken for one.
        return refuse(path + ": has no field loaded, so whether its dice were loaded is not " +
                      "known; run its replications again with this vardello-sim");
      }
      return refuse(path + ": field " + field + " is missing or out of range");
    }
    if (!inputs.empty()) {
      const std::string difference = Difference(inputs.front().settings, input.settings);
      if (!difference.empty()) {
        return refuse(path + " and " + inputs.front().path + " differ in their " + difference +
                      ": only runs of the same settings merge");
      }
    }
    const auto row_list = doc.find("rows");
    if (row_list == doc.end() || !row_list->is_array()) return refuse(path + ": has no rows");
    for (const json& row : *row_list) {
      std::int64_t replication = 0;
      ReplicationCounts counts;
      // A row must lie in its own file's range; the count of missing replications below relies on
      // it.
      if (!ReadNumber(row, "replication", replication) || !ReadCounts(row, counts) ||
          replication < input.first || replication > input.last) {
        return refuse(path + ": a row is malformed");
      }
      if (const std::string fault = CountsFault(counts); !fault.empty()) {
        return refuse(path + ": the row of replication " + std::to_string(replication) +
                      ": field " + fault);
      }
      // emplace leaves an existing row alone and returns it in at. This file is not in inputs yet,
      // so inputs.size() is the index it will get.
      const auto [at, inserted] = rows.emplace(replication, std::make_pair(counts, inputs.size()));
      if (!inserted) {
        // An equal index means the earlier row is from this same file. It must be caught here, as
        // inputs has no such element yet for the message below.
        if (at->second.second == inputs.size()) {
          return refuse(path + ": replication " + std::to_string(replication) + " has two rows");
        }
        return refuse("replication " + std::to_string(replication) + " is in both " +
                      inputs[at->second.second].path + " and " + path +
                      ": runs that overlap do not merge");
      }
      if (!AddWithinLoadedRange(sums, counts)) {
        return refuse(path + ": the counts add up past 2^53, more than any run counts");
      }
    }
    // A run may count fewer rows than its range holds: with range 1-100 and counted 60, 60 rows
    // pass, and the other 40 may come from another file or show up as missing.
    if (static_cast<std::int64_t>(row_list->size()) != counted) {
      return refuse(path + ": field replications.counted is not the number of its rows");
    }
    inputs.push_back(std::move(input));
  }

  std::int64_t first = inputs.front().first;
  std::int64_t last = inputs.front().last;
  for (const MergeInput& input : inputs) {
    first = std::min(first, input.first);
    last = std::max(last, input.last);
  }
  // The keys are distinct and lie within first to last, so the subtraction is exact. Files for
  // 1-100 and 201-300 with every row present give 300 - 200 = 100, which includes numbers no file
  // claimed.
  const std::int64_t missing = (last - first + 1) - static_cast<std::int64_t>(rows.size());
  // The replications missing, as ranges between the rows: never walked one by one.
  std::vector<std::pair<std::int64_t, std::int64_t>> gaps;
  {
    // next is the lowest replication not yet accounted for. With 1-10 and rows 1, 2, 5 and 6, row
    // 5 finds next at 3 and adds 3-4, and the test after the loop adds 7-10.
    std::int64_t next = first;
    for (const auto& [r, row] : rows) {
      if (r > next) gaps.emplace_back(next, r - 1);
      next = r + 1;
    }
    if (next <= last) gaps.emplace_back(next, last);
  }
  if (missing > 0 && !allow_gaps) {
    std::string which;
    // At most ten numbers are spelled out, so a gap of millions makes the message no longer than a
    // gap of eleven.
    int named = 0;
    for (const auto& [a, b] : gaps) {
      for (std::int64_t r = a; r <= b && named < 10; ++r) {
        which += (named++ > 0 ? ", " : "") + std::to_string(r);
      }
    }
    return refuse(std::to_string(missing) + " of replications " + std::to_string(first) + "-" +
                  std::to_string(last) + " are missing (" + which + (missing > 10 ? ", ..." : "") +
                  "); --allow-gaps merges them anyway and names them in the report");
  }

  std::optional<std::string> report_program;
  if (!html_path.empty()) {
    report_program = FindReportProgram();
    if (!report_program) {
      return refuse(
          "--html needs vardello-report, which is neither beside this program nor "
          "on the PATH");
    }
  }
  // The page needs the rows of the JSON only through the report program, which reads none.
  ReplicationReport report(inputs.front().settings, first, last, as_json || !html_path.empty());
  // Both lists ascend, so one pass interleaves them. With gaps 3-4 and 7-10 and rows 1, 2, 5 and
  // 6, the report gets 1, 2, 3-4, 5, 6, and the loop after this one hands over 7-10.
  auto gap = gaps.begin();
  for (const auto& [r, row] : rows) {
    for (; gap != gaps.end() && gap->first < r; ++gap) report.Missing(gap->first, gap->second);
    report.Add(r, row.first);
  }
  for (; gap != gaps.end(); ++gap) report.Missing(gap->first, gap->second);
  std::string error;
  if (!html_path.empty()) {
    std::ostringstream json_text;
    // The || stops at the first failure, so error holds the message of the step that failed and
    // the report program is not run on incomplete JSON.
    if (!report.WriteJson(json_text, error) ||
        !WriteHtmlReport(*report_program, json_text.str(), html_path,
                         "the merged results of " + std::to_string(paths.size()) + " files",
                         error)) {
      streams.err << "vardello-sim merge: " << error << '\n';
      return kExitFailed;
    }
    // Standard output now holds the page, so neither the JSON nor the text may follow it, even
    // with --json.
    if (html_path == "-") return kExitDone;
  }
  if (as_json) {
    if (!report.WriteJson(streams.out, error)) {
      streams.err << "vardello-sim merge: " << error << '\n';
      return kExitFailed;
    }
  } else {
    streams.out << report.Text();
  }
  // Flushed before the test, because a buffered write to a full disk may fail only when the buffer
  // is emptied.
  streams.out << std::flush;
  if (!streams.out) {
    streams.err << "vardello-sim merge: writing the report failed\n";
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace vardello
