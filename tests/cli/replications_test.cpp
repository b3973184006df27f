// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replicated runs of the built vardello-sim: the same outputs for any number of threads, the
// first replication as the plain run, array jobs merged into one run, flat memory.
#include "cli/replications.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/sim_process.h"
#include "core/whole_file.h"

namespace vardello {
namespace {

using nlohmann::json;
using testing::ReadFile;
using testing::RunningSim;
using testing::RunSimBinary;
using testing::ScratchDir;
using testing::SimResult;

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Folder(const std::string& path) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Several actions, so a replication is a whole program state carried from test to test.
const std::vector<std::string> kActions = {"random:2500", "216", "reset", "feed:400"};

TEST(ReplicationsTest, OneJobAndSevenJobsGiveTheSameBytes) {
  std::map<int, SimResult> text;
  std::map<int, SimResult> json_out;
  std::map<int, std::map<std::string, std::string>> dumps;
  std::map<int, std::map<std::string, std::string>> logs;
  for (int jobs : {1, 7}) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch.File("dumps"));
    std::filesystem::create_directory(scratch.File("logs"));
    const std::vector<std::string> run =
        With({"--seed", "3", "--replications", "9", "--jobs", std::to_string(jobs)}, kActions);
    text[jobs] = RunSimBinary(run);
    json_out[jobs] = RunSimBinary(With(
        run, {"--json", "--dump-dir", scratch.File("dumps"), "--log-dir", scratch.File("logs")}));
    ASSERT_EQ(text[jobs].status, 0) << text[jobs].err;
    ASSERT_EQ(json_out[jobs].status, 0) << json_out[jobs].err;
    dumps[jobs] = Folder(scratch.File("dumps"));
    logs[jobs] = Folder(scratch.File("logs"));
  }
  EXPECT_EQ(text[1].out, text[7].out);
  // --report FILE holds what standard output would. It is written beside the file first,
  // under a name of its own: a file of the user's next to it is left as it was, and nothing
  // else is left behind.
  {
    ScratchDir scratch;
    std::ofstream(scratch.File("report.txt.part")) << "the user's own";
    const SimResult to_file = RunSimBinary(With(
        {"--seed", "3", "--replications", "9", "--report", scratch.File("report.txt")}, kActions));
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    const std::map<std::string, std::string> files = Folder(scratch.File(""));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadFile(scratch.File("report.txt")), text[1].out);
    EXPECT_EQ(ReadFile(scratch.File("report.txt.part")), "the user's own");
  }
  EXPECT_EQ(json_out[1].out, json_out[7].out);
  EXPECT_EQ(dumps[1], dumps[7]);
  EXPECT_EQ(logs[1], logs[7]);
  EXPECT_EQ(dumps[1].size(), 9u);
  EXPECT_EQ(logs[1].size(), 9u);
  EXPECT_TRUE(dumps[1].count("replication-000009.txt"));

  const json doc = json::parse(json_out[1].out);
  EXPECT_EQ(doc["replications"]["counted"], 9);
  ASSERT_EQ(doc["rows"].size(), 9u);
  // The sums are the rows added up. The range numbers of each row count the throws of its
  // random test only: the 216 Test is an enumeration and the feed test counts none.
  std::int64_t throws = 0;
  for (const json& row : doc["rows"]) {
    EXPECT_EQ(row["throws"], 2500);
    throws += row["throws"].get<std::int64_t>();
  }
  EXPECT_EQ(doc["sums"]["throws"], throws);
  // Nine p-values per fit, and an interval for every share.
  for (const json& test : doc["across_replications"]["p_value_uniformity"]) {
    EXPECT_EQ(test["fits"], 9) << test["name"];
    EXPECT_TRUE(test["ks_p_value"].is_number());
  }
  EXPECT_EQ(doc["across_replications"]["shares"]["range_numbers"].size(), 38u);
  EXPECT_LT(doc["across_replications"]["shares"]["range_numbers"][0]["low_95"].get<double>(),
            doc["across_replications"]["shares"]["range_numbers"][0]["high_95"].get<double>());
}

TEST(ReplicationsTest, ReplicationOneIsThePlainSeededRun) {
  ScratchDir scratch;
  std::filesystem::create_directory(scratch.File("logs"));
  std::filesystem::create_directory(scratch.File("dumps"));
  const SimResult plain = RunSimBinary(With(
      {"--seed", "41", "--dump", scratch.File("plain.txt"), "--log", scratch.File("plain.csv")},
      kActions));
  ASSERT_EQ(plain.status, 0) << plain.err;
  const SimResult replicated = RunSimBinary(With(
      {"--seed", "41", "--replications", "3", "--jobs", "3", "--dump", scratch.File("first.txt"),
       "--dump-dir", scratch.File("dumps"), "--log-dir", scratch.File("logs")},
      kActions));
  ASSERT_EQ(replicated.status, 0) << replicated.err;
  const std::string plain_dump = ReadFile(scratch.File("plain.txt"));
  EXPECT_EQ(ReadFile(scratch.File("first.txt")), plain_dump);
  EXPECT_EQ(ReadFile(scratch.File("dumps/replication-000001.txt")), plain_dump);
  EXPECT_EQ(ReadFile(scratch.File("logs/replication-000001.csv")),
            ReadFile(scratch.File("plain.csv")));
  // The others throw dice of their own.
  EXPECT_NE(ReadFile(scratch.File("dumps/replication-000002.txt")), plain_dump);
  EXPECT_NE(ReadFile(scratch.File("logs/replication-000002.csv")),
            ReadFile(scratch.File("logs/replication-000003.csv")));

  // The counts of replication 1 are those of the plain run's report.
  const json plain_json = json::parse(RunSimBinary(With({"--seed", "41", "--json"}, kActions)).out);
  const json rows = json::parse(
      RunSimBinary(With({"--seed", "41", "--replication-range", "1-1", "--json"}, kActions))
          .out)["rows"];
  ASSERT_EQ(rows.size(), 1u);
  // The range experiment's counts are of the random throws, as the plain report tests them:
  // the 216 Test and the feed test among the actions are not in them.
  const json& random = plain_json["random_throws"]["counts"];
  EXPECT_EQ(random["throws"], 2500);
  EXPECT_EQ(rows[0]["throws"], random["throws"]);
  for (const char* family : {"range_numbers", "map_numbers", "cells_216", "gaps"}) {
    EXPECT_EQ(rows[0][family], random[family]) << family;
  }
  for (const json& fit : plain_json["goodness_of_fit"]) {
    // Each fit of the replication is the plain run's fit.
    EXPECT_EQ(rows[0]["p_values"][fit["name"].get<std::string>()], fit["p_value"]) << fit["name"];
  }
  for (const json& row : plain_json["scoreboard"]["rows"]) {
    const int category = row["category"];
    if (category != 6 && row["count"].is_number()) {
      EXPECT_EQ(row["count"], rows[0]["categories"][category - 1]) << category;
    }
  }
}

TEST(ReplicationsTest, ArrayJobsMergeIntoOneRunAndMismatchesAreRefused) {
  ScratchDir scratch;
  const std::vector<std::string> settings = With({"--seed", "2", "--json"}, kActions);
  const auto job = [&](const std::string& name, const std::vector<std::string>& more,
                       const std::vector<std::string>& base) {
    const SimResult r = RunSimBinary(With(more, base));
    EXPECT_EQ(r.status, 0) << r.err;
    return scratch.Write(name, r.out);
  };
  const std::string a = job("a.json", {"--replication-range", "1-3"}, settings);
  const std::string b = job("b.json", {"--replication-range", "4-4", "--jobs", "1"}, settings);
  const std::string c = job("c.json", {"--replication-range", "5-8", "--jobs", "3"}, settings);
  const SimResult whole_json = RunSimBinary(With({"--replications", "8"}, settings));
  const SimResult whole_text = RunSimBinary(With({"--seed", "2", "--replications", "8"}, kActions));

  // In any order of the files.
  const SimResult merged_json = RunSimBinary({"merge", "--json", c, a, b});
  ASSERT_EQ(merged_json.status, 0) << merged_json.err;
  EXPECT_EQ(merged_json.out, whole_json.out);
  const SimResult merged_text = RunSimBinary({"merge", b, c, a});
  ASSERT_EQ(merged_text.status, 0) << merged_text.err;
  EXPECT_EQ(merged_text.out, whole_text.out);

  const std::string other_seed =
      job("seed.json", {"--replication-range", "4-4", "--seed", "9", "--json"}, kActions);
  const std::string other_actions =
      job("actions.json", {"--replication-range", "4-4", "--seed", "2", "--json"}, {"random:2500"});
  const std::string other_queue =
      job("queue.json", {"--replication-range", "4-4", "--queue-size", "700"}, settings);
  const std::string other_dice =
      job("loaded.json", {"--replication-range", "4-4", "--loaded", "6=1.5"}, settings);
  // Written before the replications said whether their dice were loaded.
  json unsaid = json::parse(ReadFile(b));
  unsaid.erase("loaded");
  const std::string old_input = scratch.Write("old.json", unsaid.dump(2));
  const std::string overlapping = job("overlap.json", {"--replication-range", "3-4"}, settings);
  const std::string plain =
      scratch.Write("plain.json", RunSimBinary({"--seed", "2", "--json", "random:100"}).out);
  const std::string broken = scratch.Write("broken.json", "{\"program\": \"vardello-sim\", ");

  struct Refusal {
    std::vector<std::string> files;
    std::string says;
  };
  const std::vector<Refusal> refusals = {
      {{a, other_seed}, "seed"},
      {{a, other_actions}, "actions"},
      {{a, other_queue}, "queue size"},
      {{a, other_dice}, "differ in their loaded dice"},
      {{a, old_input}, "has no field loaded, so whether its dice were loaded is not known"},
      {{a, overlapping}, "overlap"},
      {{a, a}, "overlap"},
      {{a, c}, "missing (4)"},
      {{a, plain}, "not the --json output of a run with replications"},
      {{a, broken}, "not a JSON document"},
      {{a, scratch.File("none.json")}, "cannot be read"},
  };
  for (const Refusal& refusal : refusals) {
    const SimResult r = RunSimBinary(With({"merge"}, refusal.files));
    EXPECT_EQ(r.status, 2) << refusal.says;
    EXPECT_EQ(r.out, "") << refusal.says;
    EXPECT_NE(r.err.find(refusal.says), std::string::npos) << r.err;
  }

  // An interrupted run counts fewer replications than its range; another run of the ones it
  // did not count completes it. (Made here by taking replication 2 out of a run of 1-3.)
  json interrupted = json::parse(ReadFile(a));
  interrupted["rows"].erase(1);
  interrupted["replications"]["counted"] = 2;
  interrupted["replications"]["missing"] = json::array({json::array({2, 2})});
  const std::string cut = scratch.Write("cut.json", interrupted.dump(2));
  const std::string rest = job("rest.json", {"--replication-range", "2-2"}, settings);
  const SimResult completed = RunSimBinary({"merge", "--json", cut, rest, b, c});
  EXPECT_EQ(completed.status, 0) << completed.err;
  EXPECT_EQ(completed.out, whole_json.out);

  // With --allow-gaps the gap is named, and the rest is merged.
  const SimResult gappy = RunSimBinary({"merge", "--allow-gaps", a, c});
  EXPECT_EQ(gappy.status, 0) << gappy.err;
  EXPECT_NE(gappy.out.find("replications 1-8: 7 counted; not counted: 4\n"), std::string::npos)
      << gappy.out;
}

TEST(ReplicationsTest, OptionsThatCannotGoTogetherAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--replications", "2", "--replay", "-"}, "--replay"},
      {{"--replication-range", "2-3", "--replay", "-"}, "--replay"},
      {{"--replications", "2", "--log", "x.csv"}, "--log-dir"},
      {{"--log-dir", "."}, "needs replications"},
      {{"--replications", "1", "--dump-dir", "."}, "needs replications"},
      {{"--replications", "0"}, "--replications"},
      {{"--replications", "2x"}, "--replications"},
      {{"--replication-range", "5-3"}, "--replication-range"},
      {{"--replication-range", "0-3"}, "--replication-range"},
      {{"--replication-range", "4"}, "--replication-range"},
      {{"--replications", "4", "--replication-range", "1-2"}, "exclude each other"},
      {{"--replications", "2", "--jobs", "0"}, "--jobs"},
      {{"--replications", "2", "--dump-dir", "/nonexistent/folder"}, "is not a folder"},
      // A page of the replications, but not on the stream that carries their report.
      {{"--replications", "2", "--html", "-"}, "--html -"},
  };
  for (const Case& c : cases) {
    const SimResult r = RunSimBinary(With(c.args, {"random:10"}));
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.out, "") << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(ReplicationsTest, AnOutputThatIsAReplicationsOwnFileIsRefused) {
  ScratchDir scratch;
  const std::string sub = scratch.File("sub");
  std::filesystem::create_directory(sub);
  const std::string txt = sub + "/replication-000001.txt";
  const std::string csv = sub + "/replication-000002.csv";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--dump-dir", sub, "--report", txt},
        {"--log-dir", sub, "--checkpoint", csv},
        {"--dump", txt, "--dump-dir", sub}}) {
    const SimResult r =
        RunSimBinary(With({"--seed", "1", "--replications", "2", "random:100"}, args));
    EXPECT_EQ(r.status, 2) << args[0] << " " << args[2] << ": " << r.err;
    EXPECT_NE(r.err.find("the run would write it twice"), std::string::npos) << r.err;
  }
  // Nothing was written in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(sub));
}

TEST(ReplicationsTest, AReportThatCannotBeWrittenSaysWhy) {
  // A full disk, to a file and to standard output, as text and as JSON.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--report", "/dev/full"}, {"--report", "/dev/full", "--json"}}) {
    const SimResult r =
        RunSimBinary(With({"--seed", "1", "--replications", "2", "random:100"}, args));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("/dev/full: cannot write the report: No space left on device"),
              std::string::npos)
        << r.err;
  }
}

TEST(ReplicationsTest, AReplicationWhoseLogCannotBeOpenedIsNamedAndNotCounted) {
  ScratchDir scratch;
  std::filesystem::create_directories(scratch.File("logs/replication-000002.csv"));
  const SimResult r = RunSimBinary(
      {"--seed", "1", "--replications", "3", "--log-dir", scratch.File("logs"), "random:100"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("replication-000002.csv"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("replications 1-3: 2 counted; not counted: 2\n"), std::string::npos)
      << r.out;
}

// The replications a checkpoint holds as finished, 0 while there is none.
std::size_t FinishedIn(const std::string& checkpoint) {
  std::error_code ec;
  if (!std::filesystem::exists(checkpoint, ec)) return 0;
  const std::string text = ReadFile(checkpoint);
  std::size_t count = 0;
  for (std::size_t at = text.find("\nnumbers "); at != std::string::npos;
       at = text.find("\nnumbers ", at + 1)) {
    ++count;
  }
  return count;
}

// Waits until the checkpoint holds more than `than` finished replications, or the run ends.
void WaitForFinished(RunningSim& sim, const std::string& checkpoint, std::size_t than) {
  for (int i = 0; i < 6000 && FinishedIn(checkpoint) <= than; ++i) {
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(sim.pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != 0) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(ReplicationsTest, AnInterruptReportsTheFinishedReplicationsAndNamesTheOthers) {
  // Far more replications than any machine finishes while the test watches: the interrupt
  // always comes in the middle, once the checkpoint shows that two have finished.
  ScratchDir scratch;
  const std::string checkpoint = scratch.File("ckpt");
  RunningSim sim({"--seed", "4", "--replications", "100000", "--jobs", "2", "--progress",
                  "--checkpoint", checkpoint, "--checkpoint-every", "0.01", "random:200000"});
  WaitForFinished(sim, checkpoint, 1);
  ASSERT_GE(FinishedIn(checkpoint), 2u);
  sim.Signal(SIGINT);
  const SimResult r = sim.Wait();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + SIGINT);
  // Named as a plain run names it, on standard error and in the report.
  EXPECT_NE(r.err.find("vardello-sim: interrupted by SIGINT: "), std::string::npos) << r.err;
  // The two replications in hand stopped as Stop stops them, and are not counted; none after
  // them started. So the finished ones are counted and the others named as not counted.
  EXPECT_NE(r.out.find("; not counted: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-100000; interrupted by SIGINT\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Counts against their chances"), std::string::npos);
}

TEST(ReplicationsTest, AnInterruptOfABillionReplicationsEndsAtOnce) {
  // The replications a stop keeps from starting are named as one range, not gone through one
  // by one, which took the best part of an hour for a billion.
  ScratchDir scratch;
  const std::string checkpoint = scratch.File("ckpt");
  RunningSim sim({"--seed", "4", "--replications", "1000000000", "--jobs", "2", "--checkpoint",
                  checkpoint, "--checkpoint-every", "0.01", "random:1"});
  // Once the first checkpoint is written, the run is under way.
  for (int i = 0; i < 600 && !std::filesystem::exists(checkpoint); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  sim.Signal(SIGINT);
  const bool ended = sim.EndsWithin(std::chrono::seconds(10));
  if (!ended) sim.Signal(SIGKILL);
  const SimResult r = sim.Wait();
  ASSERT_TRUE(ended) << "still running ten seconds after the interrupt";
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_NE(r.out.find("; not counted: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-1000000000; interrupted by SIGINT\n"), std::string::npos) << r.out;
}

// A run killed with SIGKILL once some replications finished, resumed, interrupted, resumed
// again: it ends with the outputs of the run left alone, whether its report is text on
// standard output or JSON in a file beside a dump on standard output.
// A second interrupt ends a replicated run at once, as it would without a handler, also while
// the report is on its way into the temporary beside it: that temporary goes with it. The
// report's writer is held there (the two signals come from inside it), in a child process.
TEST(ReplicationsDeathTest, ASecondInterruptWhileTheReportIsWrittenLeavesNoTemporary) {
  GTEST_FLAG_SET(death_test_style, "fast");
  ScratchDir dir;
  const std::string report = dir.File("report.txt");
  EXPECT_EXIT(
      {
        CatchStopSignalsEarly();
        std::string error;
        WriteWholeStreamed(
            report,
            [](std::ostream& out, std::string&) {
              out << "half a report" << std::flush;
              std::raise(SIGINT);
              std::raise(SIGINT);
              return true;
            },
            error);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(Folder(dir.path()), (std::map<std::string, std::string>{}));
}

TEST(ReplicationsTest, AKilledAndInterruptedRunResumesToTheSameBytes) {
  const std::vector<std::string> run = {"--seed", "6",       "--replications", "12",
                                        "--jobs", "2",       "random:400000",  "216",
                                        "reset",  "feed:300"};
  struct Case {
    const char* name;
    std::vector<std::string> outputs;  // FOLDER/ is the case's scratch folder
  };
  const std::vector<Case> cases = {
      {"text", {}},
      {"json",
       {"--json", "--report", "FOLDER/report", "--dump", "-", "--dump-dir", "FOLDER/dumps"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<bool, SimResult> final_run;
    std::map<bool, std::map<std::string, std::string>> files;
    for (bool interrupted : {false, true}) {
      ScratchDir dir;
      std::filesystem::create_directory(dir.File("dumps"));
      std::vector<std::string> args = run;
      for (std::string word : c.outputs) {
        if (word.rfind("FOLDER/", 0) == 0) word = dir.File(word.substr(7));
        args.push_back(word);
      }
      const std::string checkpoint = dir.File("run.ckpt");
      if (!interrupted) {
        final_run[false] = RunSimBinary(args);
      } else {
        RunningSim first(With(args, {"--checkpoint", checkpoint, "--checkpoint-every", "0.001"}));
        WaitForFinished(first, checkpoint, 0);
        first.Signal(SIGKILL);
        const int killed = first.Wait().status;
        ASSERT_TRUE(killed == 128 + SIGKILL || killed == 0) << killed;
        ASSERT_GT(FinishedIn(checkpoint), 0u);

        RunningSim second({"--resume", checkpoint});
        WaitForFinished(second, checkpoint, FinishedIn(checkpoint));
        second.Signal(SIGINT);
        const SimResult stopped = second.Wait();
        ASSERT_TRUE(stopped.status == 128 + SIGINT || stopped.status == 0) << stopped.err;

        final_run[true] = RunSimBinary({"--resume", checkpoint});
        // Resuming a finished run runs nothing and writes the same again.
        EXPECT_EQ(FinishedIn(checkpoint), 12u);
      }
      ASSERT_EQ(final_run[interrupted].status, 0) << final_run[interrupted].err;
      files[interrupted] = Folder(dir.File("dumps"));
      // A kill may leave the hidden temporary file of a dump under way; the dumps are whole.
      std::erase_if(files[interrupted], [](const auto& file) { return file.first[0] == '.'; });
      if (std::filesystem::exists(dir.File("report"))) {
        files[interrupted]["report"] = ReadFile(dir.File("report"));
      }
    }
    // Compared whole: a line diff of dumps this long would be too large to print.
    EXPECT_TRUE(final_run[true].out == final_run[false].out);
    EXPECT_TRUE(files[true] == files[false]);
    EXPECT_EQ(files[false].size(), c.name == std::string("json") ? 13u : 0u);
  }
}

TEST(ReplicationsTest, ADamagedReplicationCheckpointIsRefusedAndNothingIsTouched) {
  ScratchDir dir;
  const std::string checkpoint = dir.File("run.ckpt");
  const std::string report = dir.File("report");
  ASSERT_EQ(RunSimBinary({"--seed", "2", "--replications", "3", "--checkpoint", checkpoint,
                          "--report", report, "random:1000"})
                .status,
            0);
  const std::string good = ReadFile(checkpoint);
  const std::string written = ReadFile(report);
  ASSERT_EQ(FinishedIn(checkpoint), 3u);
  std::string flipped = good;
  flipped[good.rfind("numbers ") + 12] ^= 0x01;
  struct Case {
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {good.substr(0, good.size() / 2), "cut off"},
      {flipped, "damaged"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("bad", c.bytes);
    const SimResult r = RunSimBinary({"--resume", path});
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(report), written);
    EXPECT_EQ(ReadFile(checkpoint), good);
  }
}

TEST(ReplicationsTest, AResumeRemovesTheTemporariesLeftBesideItsReplicationFiles) {
  ScratchDir dir;
  const std::string checkpoint = dir.File("run.ckpt");
  std::filesystem::create_directory(dir.File("dumps"));
  std::filesystem::create_directory(dir.File("logs"));
  ASSERT_EQ(
      RunSimBinary({"--seed", "2", "--replications", "3", "--checkpoint", checkpoint, "--dump-dir",
                    dir.File("dumps"), "--log-dir", dir.File("logs"), "random:1000"})
          .status,
      0);
  // What a run killed while it wrote replication 2's files would have left, and files of others.
  const std::string left[] = {dir.Write("dumps/.replication-000002.txt.Ab3xYz", "half"),
                              dir.Write("logs/.replication-000002.csv.Q1w2E3", "half")};
  const std::string kept[] = {dir.Write("dumps/.notes.txt.Ab3xYz", "mine"),
                              dir.Write("dumps/.replication-000002.txt.toolong", "mine")};
  const SimResult r = RunSimBinary({"--resume", checkpoint});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const std::string& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const std::string& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST(ReplicationsTest, MemoryStaysFlatInTheNumberOfReplications) {
  // Were the programs kept, a thousand of them would take far more than the run of ten.
  // Under AddressSanitizer freed memory waits in a quarantine, which would look like growth.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string kept = sanitizer ? sanitizer : "";
  setenv("ASAN_OPTIONS", (kept + (kept.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
  const SimResult few =
      RunSimBinary({"--seed", "2", "--replications", "10", "--jobs", "2", "--json", "random:1000"});
  const SimResult many = RunSimBinary(
      {"--seed", "2", "--replications", "1000", "--jobs", "2", "--json", "random:1000"});
  ASSERT_EQ(few.status, 0) << few.err;
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(json::parse(many.out)["rows"].size(), 1000u);
  if (sanitizer) {
    setenv("ASAN_OPTIONS", kept.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
  EXPECT_LT(many.peak_kilobytes, few.peak_kilobytes + 8 * 1024)
      << few.peak_kilobytes << " KB for 10, " << many.peak_kilobytes << " KB for 1000";
}

// Twenty throws a replication give the categories expected counts below 1: the chi-square
// law's p-values of such counts pile up far from uniform (their test of uniformity gave
// 1.4e-13 over 1000 fair replications). The replications are judged by the p-values the plain
// report shows, exact or Monte Carlo there, drawn within their steps, and pass. A replication
// with no First or Second throw has nothing to cross with the map numbers: no fit of that.
TEST(ReplicationsTest, SmallReplicationsHaveUniformPValues) {
  const SimResult r =
      RunSimBinary({"--seed", "1", "--replications", "1000", "--json", "random:20"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json doc = json::parse(r.out);
  std::vector<std::string> names;
  for (const json& fit : doc["across_replications"]["p_value_uniformity"]) {
    if (fit["name"] == "hit_by_map_number") {
      EXPECT_GT(fit["fits"], 100) << fit["name"];
      EXPECT_LT(fit["fits"], 1000) << fit["name"];
    } else {
      EXPECT_EQ(fit["fits"], 1000) << fit["name"];
    }
    EXPECT_GT(fit["ks_p_value"].get<double>(), 1e-3) << fit["name"];
    names.push_back(fit["name"]);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"categories", "sub_categories", "cells_216", "map_numbers",
                                      "map_numbers_others", "hit_by_map_number"}));
}

// Every test a replication's own counts give is judged across the replications: loaded dice
// fail each, in the JSON as in the text, and each replication's row holds its p-values. Only
// whether a throw is First or Second stays independent of its map number, loaded or not: its
// own dice never enter the pools that decide it.
TEST(ReplicationsTest, LoadedDiceFailEveryTestAcrossTheReplications) {
  const std::vector<std::string> tests = {"categories",  "sub_categories",     "cells_216",
                                          "map_numbers", "map_numbers_others", "hit_by_map_number"};
  const SimResult r = RunSimBinary(
      {"--seed", "1", "--replications", "20", "--loaded", "6=1.2", "--json", "random:20000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json doc = json::parse(r.out);
  std::vector<std::string> names;
  for (const json& test : doc["across_replications"]["p_value_uniformity"]) {
    names.push_back(test["name"]);
    EXPECT_EQ(test["fits"], 20) << test["name"];
    if (test["name"] != "hit_by_map_number") {
      EXPECT_EQ(test["verdict"], "failed") << test["name"];
    }
  }
  EXPECT_EQ(names, tests);
  for (const std::string& name : tests) {
    EXPECT_TRUE(doc["rows"][0]["p_values"][name].is_number()) << name;
  }
  const SimResult text =
      RunSimBinary({"--seed", "1", "--replications", "20", "--loaded", "6=1.2", "random:20000"});
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* row : {"216 cells (all tests)", "map numbers 1-36 (all tests)"}) {
    const std::size_t at =
        text.out.find(std::string("  ") + row + "  ", text.out.find("(Kolmogorov-Smirnov)"));
    ASSERT_NE(at, std::string::npos) << row;
    const std::string line = text.out.substr(at, text.out.find('\n', at) - at);
    EXPECT_TRUE(line.ends_with("  failed")) << line;
  }
}

// The tests against fair dice take the spread between the replications for their variance,
// as a run takes its batch means: from 32 replications on they are tested, below they say
// why not, in the replications' words. The text and the JSON give the same verdicts.
TEST(ReplicationsTest, TheTestsAgainstFairDiceTakeTheSpreadOfTheReplications) {
  const std::vector<std::string> fair = {"hit_rate", "share_37", "share_38", "first_share",
                                         "gap_law"};
  for (const int replications : {10, 40}) {
    const std::string count = std::to_string(replications);
    const SimResult r =
        RunSimBinary({"--seed", "3", "--replications", count, "--json", "random:20000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    const json& random = doc["random_throws"];
    EXPECT_EQ(random["batches"]["count"], replications);
    EXPECT_EQ(random["batches"]["size"], 20000);
    std::vector<std::string> names;
    for (const json& test : random["tests_of_fit"]) {
      if (!test.contains("batches")) continue;
      names.push_back(test["name"]);
      if (replications < 32) {
        EXPECT_EQ(test["not_tested"], "fewer than 32 replications") << test["name"];
      } else {
        EXPECT_TRUE(test["tested"].get<bool>()) << test["name"] << ": " << test["not_tested"];
        EXPECT_NE(test["verdict"], "failed") << test["name"];
      }
    }
    EXPECT_EQ(names, fair);
    const SimResult text = RunSimBinary({"--seed", "3", "--replications", count, "random:20000"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Against fair dice (queue size 335; the spread between " + count +
                            " replications of 20000 throws)"),
              std::string::npos);
    const std::map<std::string, std::string> titles = {
        {"categories", "categories"},
        {"sub_categories", "sub-categories"},
        {"cells_216", "216 cells"},
        {"map_numbers", "map numbers 1-36"},
        {"map_numbers_others", "map numbers, not First or Second"},
        {"hit_by_map_number", "First or Second x map number"},
        {"repeats", "repeats of the throw before"},
        {"hit_rate", "hit rate"},
        {"share_37", "share of 37"},
        {"share_38", "share of 38"},
        {"first_share", "First among First or Second"},
        {"gap_law", "gap law"}};
    for (const json& test : random["tests_of_fit"]) {
      if (!test["tested"].get<bool>()) continue;
      const std::size_t at =
          text.out.find("\n  " + titles.at(test["name"]) + " ", text.out.find("Random throws:"));
      ASSERT_NE(at, std::string::npos) << test["name"];
      const std::string line = text.out.substr(at + 1, text.out.find('\n', at + 1) - at - 1) + " ";
      EXPECT_NE(line.find("  " + test["verdict"].get<std::string>() + " "), std::string::npos)
          << line;
    }
  }
}

}  // namespace
}  // namespace vardello
