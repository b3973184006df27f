// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/merge.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/replication_report.h"

namespace vardello {

namespace {

using json = nlohmann::json;

// Joins the JSON outputs of several replicated runs into one report. Each file is read, checked
// for its kind and compared with the first file's settings, and its rows go into a map keyed by
// replication number, which sorts them and exposes overlaps. Only after the last file is the joint
// range searched for gaps, and the rows are then handed to a ReplicationReport in ascending order.
// Bad input is refused with a message and kExitBadArguments before any of the report is printed;
// failed output ends in kExitFailed.
struct MergeInput {
  std::string path;
  ReplicationSettings settings;
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// Reads the array `key` of `row` into `into`; false when it is not an array of that many
// whole numbers.
template <std::size_t N>
bool ReadArray(const json& row, const char* key, std::array<std::int64_t, N>& into) {
  const auto it = row.find(key);
  // The length must match exactly, so that an array of another layout is refused rather than read
  // in part.
  if (it == row.end() || !it->is_array() || it->size() != N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const json& v = (*it)[i];
    // Refuses a value written as 3.0 as well as text. Elements before it are already stored, so
    // the caller must drop the result on false.
    if (!v.is_number_integer()) return false;
    into[i] = v.get<std::int64_t>();
  }
  return true;
}

bool ReadNumber(const json& row, const char* key, std::int64_t& into) {
  const auto it = row.find(key);
  if (it == row.end() || !it->is_number_integer()) return false;
  into = it->get<std::int64_t>();
  return true;
}

bool ReadCounts(const json& row, ReplicationCounts& counts) {
  // Stops at the first field that is missing or malformed, leaving counts partly filled; RunMerge
  // then refuses the whole file.
  return row.is_object() && ReadNumber(row, "throws", counts.throws) &&
         ReadArray(row, "categories", counts.categories) &&
         ReadArray(row, "cells_216", counts.cells_216) &&
         ReadArray(row, "map_numbers", counts.map_numbers) &&
         ReadArray(row, "range_numbers", counts.range_numbers) &&
         ReadArray(row, "gaps", counts.gaps) && ReadNumber(row, "hits", counts.hits) &&
         ReadNumber(row, "first", counts.first) && ReadNumber(row, "second", counts.second) &&
         ReadNumber(row, "both", counts.both);
}

// Which setting two runs differ in, or empty when they agree.
std::string Difference(const ReplicationSettings& a, const ReplicationSettings& b) {
  // Names only the first difference found. The text completes the sentence "differ in their ..."
  // in RunMerge.
  if (a.version != b.version) return "program version (" + a.version + " and " + b.version + ")";
  if (a.seed != b.seed) {
    return "seed (" + std::to_string(a.seed) + " and " + std::to_string(b.seed) + ")";
  }
  if (a.seed_from_clock != b.seed_from_clock) return "whether the seed came from the clock";
  if (a.actions != b.actions) return "actions";
  if (a.queue_size != b.queue_size) return "queue size";
  if (a.update_exponent != b.update_exponent) return "update exponent";
  return "";
}

}  // namespace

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
  app.add_option("FILE", paths, "The --json outputs to merge")->required()->type_name("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    // The parser throws for a help request too, but with code 0 and its text in out. Its other
    // codes are folded into kExitBadArguments, so the caller sees only this program's own exit
    // codes.
    const int code = app.exit(e, out, err);
    streams.out << out.str();
    if (code != 0) streams.err << "vardello-sim merge: " << err.str();
    return code == 0 ? kExitDone : kExitBadArguments;
  }
  // Returns the exit code, so that a check can print its message and leave RunMerge in one
  // statement.
  const auto refuse = [&streams](const std::string& message) {
    streams.err << "vardello-sim merge: " << message << '\n';
    return kExitBadArguments;
  };

  std::vector<MergeInput> inputs;
  // The second half of each value is the index in inputs of the file that the row came from.
  std::map<std::int64_t, std::pair<ReplicationCounts, std::size_t>> rows;  // by replication
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return refuse(path + ": cannot be read");
    // Read whole first: parsing from memory is twice as fast as from a stream.
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return refuse(path + ": cannot be read");
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    json doc = json::parse(bytes, nullptr, false);
    // Frees the text, which the parsed document no longer needs, before the rows are collected.
    bytes = std::string();
    if (doc.is_discarded() || !doc.is_object()) return refuse(path + ": is not a JSON document");
    // A key that is missing or holds no string gives an empty string instead of an exception.
    const auto text = [&doc](const char* key) {
      const auto it = doc.find(key);
      return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (text("program") != "vardello-sim" || text("schema") != kReplicationsSchema) {
      return refuse(path + ": is not the --json output of a run with replications");
    }
    MergeInput input;
    input.path = path;
    // A missing key or a value of the wrong type throws from any of these reads, and one handler
    // turns it into a refusal.
    try {
      ReplicationSettings& s = input.settings;
      s.version = doc.at("version").get<std::string>();
      s.seed = doc.at("seed").get<std::uint64_t>();
      s.seed_from_clock = doc.at("seed_from_clock").get<bool>();
      s.actions = doc.at("actions").get<std::vector<std::string>>();
      // A null queue size is allowed and leaves the field at its default.
      if (!doc.at("queue_size").is_null()) s.queue_size = doc.at("queue_size").get<std::string>();
      s.update_exponent = doc.at("update_exponent").get<int>();
      input.first = doc.at("replications").at("first").get<std::int64_t>();
      input.last = doc.at("replications").at("last").get<std::int64_t>();
    } catch (const json::exception&) {
      return refuse(path + ": the run's settings are missing or malformed");
    }
    // Replications count from 1 and both ends are included, so a range of one has first equal to
    // last.
    if (input.first < 1 || input.last < input.first) {
      return refuse(path + ": its replication range is malformed");
    }
    if (!inputs.empty()) {
      // Comparing with the first file is enough: files that all agree with it also agree with each
      // other.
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
      // A row outside the range its own file declares is refused too; the count of missing
      // replications relies on this.
      if (!ReadNumber(row, "replication", replication) || !ReadCounts(row, counts) ||
          replication < input.first || replication > input.last) {
        return refuse(path + ": a row is malformed");
      }
      // emplace keeps an existing entry and reports that nothing was inserted, so no counts are
      // overwritten or added twice.
      const auto [at, inserted] = rows.emplace(replication, std::make_pair(counts, inputs.size()));
      if (!inserted) {
        return refuse("replication " + std::to_string(replication) + " is in both " +
                      inputs[at->second.second].path + " and " + path +
                      ": runs that overlap do not merge");
      }
    }
    inputs.push_back(std::move(input));
  }

  // The FILE option is required, so there is a first input. The range comes from what the files
  // declare and not from their rows, so a replication announced but absent at either end still
  // counts as missing.
  std::int64_t first = inputs.front().first;
  std::int64_t last = inputs.front().last;
  for (const MergeInput& input : inputs) {
    first = std::min(first, input.first);
    last = std::max(last, input.last);
  }
  // Keys are unique and inside the range, so the subtraction is exact: full files for 1-10 and
  // 23-30 give 30 - 18 = 12 missing.
  const std::int64_t missing = (last - first + 1) - static_cast<std::int64_t>(rows.size());
  if (missing > 0 && !allow_gaps) {
    std::string which;
    int named = 0;
    // Names at most ten. With 11 to 22 missing it lists 11 to 20, and the message adds ", ...".
    for (std::int64_t r = first; r <= last && named < 10; ++r) {
      if (rows.count(r) == 0) {
        which += (named++ > 0 ? ", " : "") + std::to_string(r);
      }
    }
    return refuse(std::to_string(missing) + " of replications " + std::to_string(first) + "-" +
                  std::to_string(last) + " are missing (" + which + (missing > 10 ? ", ..." : "") +
                  "); --allow-gaps merges them anyway and names them in the report");
  }

  ReplicationReport report(inputs.front().settings, first, last, as_json);
  // The map runs in ascending order, so one iterator keeps pace with r, and each number in the
  // range is reported once, as counts or as missing.
  auto next = rows.begin();
  for (std::int64_t r = first; r <= last; ++r) {
    if (next != rows.end() && next->first == r) {
      report.Add(r, next->second.first);
      ++next;
    } else {
      report.Missing(r);
    }
  }
  std::string error;
  if (as_json) {
    if (!report.WriteJson(streams.out, error)) {
      streams.err << "vardello-sim merge: " << error << '\n';
      return kExitFailed;
    }
  } else {
    streams.out << report.Text();
  }
  // Flushed before the test, since a write error may show only when the buffered text goes out.
  streams.out << std::flush;
  if (!streams.out) {
    streams.err << "vardello-sim merge: writing the report failed\n";
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace vardello
