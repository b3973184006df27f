// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files crafted to be read without complaint as far as their framing goes (a checkpoint with
// its length and checksum made right, a merge input that is well-formed JSON) but holding
// values the program never writes. Each is refused with status 2 and the field named, before
// any output is touched; none may crash, hang or run on with the nonsense.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/checkpoint.h"
#include "cli/sim_process.h"
#include "format_inputs.h"

namespace vardello {
namespace {

using nlohmann::json;
using testing::ReadFile;
using testing::RunningSim;
using testing::RunSimBinary;
using testing::ScratchDir;
using testing::SimResult;

// The checkpoint with the value of field `name` (its first line) replaced, framed again with its
// length and checksum, so that only the value is wrong.
std::string WithField(const std::string& checkpoint, const std::string& name,
                      const std::string& value) {
  const std::size_t first_end = checkpoint.find('\n');
  const std::size_t length_end = checkpoint.find('\n', first_end + 1);
  const std::size_t crc_at = checkpoint.rfind("crc32 ");
  std::string body = checkpoint.substr(length_end + 1, crc_at - length_end - 1);
  const std::size_t at = body.find("\n" + name + " ") + 1;
  EXPECT_NE(at, 0u) << name;
  const std::size_t end = body.find('\n', at);
  body.replace(at, end - at, name + " " + value);
  return FramedCheckpoint(body);
}

// A list of `size` counts, all 0 but the one at `at`.
std::string Counts(int size, int at, const std::string& value) {
  std::string text = std::to_string(size);
  for (int i = 0; i < size; ++i) text += " " + (i == at ? value : std::string("0"));
  return text;
}

void WaitForLogRows(const std::string& path, std::uintmax_t bytes = 4096) {
  for (int i = 0; i < 4000; ++i) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > bytes && !ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FAIL() << path << " did not grow";
}

TEST(CraftedInputsTest, ACheckpointWithAValueTheProgramNeverWritesIsRefused) {
  ScratchDir dir;
  // Past the first doublings (about 26 bytes of log a throw), so that it holds findings.
  RunningSim sim({"--seed", "1", "--log", dir.File("log"), "--checkpoint", dir.File("good"),
                  "--checkpoints", "random:999999990"});
  WaitForLogRows(dir.File("log"), 100000);
  sim.Signal(SIGINT);
  ASSERT_EQ(sim.Wait().status, 130);
  const std::string good = ReadFile(dir.File("good"));
  const std::string log = ReadFile(dir.File("log"));
  ASSERT_NE(good.find("\nin_random_test 1\n"), std::string::npos) << "taken outside the test";
  ASSERT_EQ(good.find("\ncheckpoints 0\n"), std::string::npos) << "taken before a doubling";
  // The bits of a double, as the checkpoint keeps reals.
  const std::string inf = "9218868437227405312";
  const std::string nan = "9221120237041090560";
  struct Case {
    std::string name;
    std::string value;
  };
  const Case cases[] = {
      {"queue_count", "18446744073709551615"},
      {"action", "18446744073709551615:random:999999990"},
      {"QueueSize", "-1"},
      {"QueueSize", "50"},
      {"QueueSize", "5001"},
      {"CurrentColor", "99"},
      {"checkpoint_every", "0"},
      {"checkpoint_every", inf},
      {"checkpoint_every", nan},
      {"update_exponent", "4294967296"},
      {"tests_started", "2147483647"},
      {"sample_at", "0"},
      {"cadence", "4 1 1 100 1"},
      {"Range38Counts", Counts(39, 1, "9223372036854775807")},
      {"DelayMs", "-5"},
      {"StartIndex", "30000"},
      {"record", "4 0 -1 0 0"},
      {"deviation", nan},
      {"random_tests", "2 5 3"},
      {"actions_run", "4000000000"},
      {"p_value", nan},
      {"upper_tail", "4611686018427387904"},  // 2
      {"df", inf},
      {"standard_error", "13830554455654793216"},  // -1
      {"statistic", nan},
      {"hits_slot", "2 2 5"},  // a count beside a quotient
      {"hits_numerator", nan},
      {"hits_denominator", inf},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("crafted", WithField(good, c.name, c.value));
    // A resume that took the value would run on for ever: stopped after a fail-safe deadline.
    RunningSim resumed({"--resume", path});
    if (!resumed.EndsWithin(std::chrono::seconds(60))) resumed.Signal(SIGKILL);
    const SimResult r = resumed.Wait();
    EXPECT_EQ(r.status, 2) << c.name << " " << c.value << ": " << r.err;
    EXPECT_EQ(r.err.rfind("vardello-sim: " + path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.name), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_TRUE(ReadFile(dir.File("log")) == log) << c.name << ": the log was touched";
  }
  // The untouched checkpoint still resumes (the bounds let through what the program writes),
  // and the resume, once it has read it, removes what a killed run left half-written of its
  // outputs, and only that.
  dir.Write(".log.a1B2c3", "");
  dir.Write(".good.x9Y8z7", "half");
  dir.Write(".log.not-a-temporary", "kept");
  // (With the sum of the Most Worst Pop test at 500, as a long pop test leaves it.)
  dir.Write("good", WithField(good, "OthersWorstSum", "4647503709213818880"));
  RunningSim again({"--resume", dir.File("good")});
  for (int i = 0; i < 6000 && std::filesystem::exists(dir.File(".good.x9Y8z7")); ++i) {
    if (again.EndsWithin(std::chrono::milliseconds(10))) break;
  }
  again.Signal(SIGKILL);
  again.Wait();
  EXPECT_FALSE(std::filesystem::exists(dir.File(".log.a1B2c3")));
  EXPECT_FALSE(std::filesystem::exists(dir.File(".good.x9Y8z7")));
  EXPECT_TRUE(std::filesystem::exists(dir.File(".log.not-a-temporary")));
}

// The checkpoint with the numbers of each replication's row changed by `change` (the values
// of the line after its name and count: 0 the replication, 3 its status, 6 its throws, 7 to 18
// the categories, 19 the 216 cells, 235 the map numbers, 271 the range numbers, 309 the gaps,
// 374 the hits), framed again.
std::string WithRows(const std::string& checkpoint,
                     const std::function<void(int row, std::vector<std::string>&)>& change) {
  const std::size_t first_end = checkpoint.find('\n');
  const std::size_t length_end = checkpoint.find('\n', first_end + 1);
  const std::size_t crc_at = checkpoint.rfind("crc32 ");
  std::string body = checkpoint.substr(length_end + 1, crc_at - length_end - 1);
  int row = 0;
  for (std::size_t at = body.find("\nnumbers "); at != std::string::npos;
       at = body.find("\nnumbers ", at + 1)) {
    const std::size_t end = body.find('\n', at + 1);
    std::vector<std::string> words;
    std::size_t from = at + 1;
    while (from < end) {
      const std::size_t space = std::min(body.find(' ', from), end);
      words.push_back(body.substr(from, space - from));
      from = space + 1;
    }
    std::vector<std::string> values(words.begin() + 2, words.end());
    change(row++, values);
    std::string line = words[0] + " " + words[1];
    for (const std::string& v : values) line += " " + v;
    body.replace(at + 1, end - at - 1, line);
  }
  return FramedCheckpoint(body);
}

TEST(CraftedInputsTest, ACheckpointOfReplicationsWithRowsTheProgramNeverWritesIsRefused) {
  ScratchDir dir;
  ASSERT_EQ(RunSimBinary({"--seed", "2", "--replications", "3", "--checkpoint", dir.File("good"),
                          "--report", dir.File("report"), "random:300"})
                .status,
            0);
  const std::string good = ReadFile(dir.File("good"));
  const std::string report = ReadFile(dir.File("report"));
  const std::string most = std::to_string(std::int64_t{1} << 53);
  struct Case {
    const char* what;
    std::function<void(int, std::vector<std::string>&)> change;
    const char* says;
  };
  const Case cases[] = {
      {"negative throws", [](int, auto& v) { v[6] = "-1"; }, "throws"},
      {"a status no program exits with", [](int, auto& v) { v[3] = "300"; }, "status"},
      {"a Total row count", [](int, auto& v) { v[7 + 5] = "975"; }, "categories"},
      {"216 cells past the throws", [](int, auto& v) { v[19] = "1000"; }, "cells_216"},
      {"hits past the throws", [](int, auto& v) { v[374] = "100000"; }, "hits"},
      {"counts that add up past 2^53",
       [&most](int, auto& v) {
         // Each row holds together at 2^53 throws, all of the one cell, map and range number.
         for (const int family : {19, 235, 271}) v[static_cast<std::size_t>(family)] = most;
         for (int i = 20; i < 309; ++i) {
           if (i != 235 && i != 271) v[static_cast<std::size_t>(i)] = "0";
         }
         v[6] = most;
       },
       "past 2^53"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("crafted", WithRows(good, c.change));
    const SimResult r = RunSimBinary({"--resume", path});
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("vardello-sim: " + path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_TRUE(ReadFile(dir.File("report")) == report) << c.what << ": the report was touched";
  }
  // Unchanged, the rows still read: the resume writes the same report again.
  const SimResult again =
      RunSimBinary({"--resume", dir.Write("same", WithRows(good, [](int, auto&) {}))});
  EXPECT_EQ(again.status, 0) << again.err;
}

// The JSON of a run of three replications, to be altered case by case.
json ReplicatedRun() {
  const SimResult r =
      RunSimBinary({"--seed", "4", "--replications", "3", "--json", "random:300", "feed:50"});
  EXPECT_EQ(r.status, 0) << r.err;
  return json::parse(r.out);
}

TEST(CraftedInputsTest, AMergeInputWithRowsOrSettingsTheProgramNeverWritesIsRefused) {
  ScratchDir dir;
  const json run = ReplicatedRun();
  const std::string good = dir.Write("good.json", run.dump());
  static constexpr std::int64_t kMax = INT64_MAX;
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    const char* says;
  };
  const Case cases[] = {
      {"a replication twice in one file", [](json& d) { d["rows"].push_back(d["rows"][0]); },
       "replication 1 has two rows"},
      {"a negative count", [](json& d) { d["rows"][1]["cells_216"][7] = -3; }, "cells_216"},
      {"a Total row count", [](json& d) { d["rows"][0]["categories"][5] = 975; }, "categories"},
      {"range numbers past the throws", [](json& d) { d["rows"][0]["range_numbers"][0] = 26000; },
       "range_numbers"},
      {"hits past the throws", [](json& d) { d["rows"][2]["hits"] = 100000; }, "hits"},
      {"counts near INT64_MAX",
       [](json& d) {
         for (json& row : d["rows"]) {
           row["throws"] = kMax;
           row["range_numbers"] = json::array();
           for (int i = 0; i < 38; ++i) row["range_numbers"].push_back(i == 0 ? kMax : 0);
         }
       },
       "throws"},
      {"a seed of -1", [](json& d) { d["seed"] = -1; }, "field seed"},
      {"an update exponent of 5.9", [](json& d) { d["update_exponent"] = 5.9; }, "update_exponent"},
      {"an update exponent of 2^32", [](json& d) { d["update_exponent"] = std::int64_t{1} << 32; },
       "update_exponent"},
      {"an action the command line refuses", [](json& d) { d["actions"][0] = "random:-4"; },
       "actions"},
      {"counted unlike its rows", [](json& d) { d["replications"]["counted"] = 2; }, "counted"},
      {"a last of 10^12", [](json& d) { d["replications"]["last"] = std::int64_t{1000000000000}; },
       "replications.last"},
  };
  for (const Case& c : cases) {
    json doc = run;
    c.change(doc);
    const std::string path = dir.Write("crafted.json", doc.dump());
    for (const bool gaps : {false, true}) {
      std::vector<std::string> args{"merge"};
      if (gaps) args.push_back("--allow-gaps");
      args.insert(args.end(), {path});
      const SimResult r = RunSimBinary(args);
      EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
      EXPECT_EQ(r.out, "") << c.what;
    }
  }
  // Seeds that read alike as numbers of another width are two runs.
  json wrapped = run;
  wrapped["seed"] = 18446744073709551615ULL;
  json minus = run;
  minus["seed"] = -1;
  EXPECT_EQ(RunSimBinary(
                {"merge", dir.Write("a.json", wrapped.dump()), dir.Write("b.json", minus.dump())})
                .status,
            2);

  // The most replications a run can have, all but three missing: named as one range.
  json far = run;
  far["replications"]["last"] = 1000000000;
  const SimResult r =
      RunSimBinary({"merge", "--allow-gaps", "--json", dir.Write("far.json", far.dump())});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["replications"]["missing"], json::parse("[[4, 1000000000]]"));
}

// The short form of scripts/fuzz-checkpoint and scripts/fuzz-merge: some hundred changes of
// real files, each read as the fuzzers read them (which aborts on a reader that neither reads
// nor says why).
TEST(CraftedInputsTest, ChangedFilesOfEachFormatAreReadOrRefused) {
  ScratchDir dir;
  RunningSim sim({"--seed", "2", "--log", dir.File("log"), "--checkpoint", dir.File("plain"),
                  "random:999999990"});
  WaitForLogRows(dir.File("log"));
  sim.Signal(SIGINT);
  ASSERT_EQ(sim.Wait().status, 130);
  ASSERT_EQ(RunSimBinary({"--seed", "2", "--replications", "3", "--checkpoint",
                          dir.File("replicated"), "--report", dir.File("report"), "random:300"})
                .status,
            0);
  std::mt19937_64 random(28);
  for (const char* name : {"plain", "replicated"}) {
    const std::string text = ReadFile(dir.File(name));
    const std::size_t from = text.find('\n', text.find('\n') + 1) + 1;
    const std::string body = text.substr(from, text.rfind("crc32 ") - from);
    for (int i = 0; i < 80; ++i) fuzz::CheckpointInput(fuzz::Mutated(body, random));
  }
  // Replications long enough that every fit of a merge that reads is asymptotic: the changes
  // test the reader, not the Monte Carlo p-values of small counts.
  const SimResult replicated =
      RunSimBinary({"--seed", "4", "--replications", "3", "--json", "random:30000"});
  ASSERT_EQ(replicated.status, 0) << replicated.err;
  const std::string run = json::parse(replicated.out).dump(1);
  for (int i = 0; i < 150; ++i) fuzz::MergeInput(fuzz::Mutated(run, random));
}

}  // namespace
}  // namespace vardello
