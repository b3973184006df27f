// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Long runs as their users meet them: outputs that clash or fail, signals, checkpoints killed and
// resumed, and the press:/type: actions. Everything runs the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/sim_process.h"

namespace vardello {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::ReadFile;
using testing::RunningSim;
using testing::RunSimBinary;
using testing::ScratchDir;
using testing::SimResult;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Waits until the program has written more than `than` bytes into `path`: by then its handlers
// are in place and its run is under way. The deadline is only a guard against a hang.
void WaitForBytes(const std::string& path, std::uintmax_t than = 0) {
  for (int i = 0; i < 12000; ++i) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > than) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FAIL() << path << " stayed at " << than << " bytes or fewer";
}

// The rows of a log that must end at a row boundary, each with its twelve fields.
std::vector<std::string> WholeRows(const std::string& log) {
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n') << "the log ends inside a row";
  std::vector<std::string> rows = Lines(log);
  for (const std::string& row : rows) {
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), 11) << row;
  }
  return rows;
}

// The header and the rows of counted throws, without the queue fill's (no throw number).
std::vector<std::string> CountedRows(std::vector<std::string> rows) {
  std::erase_if(rows, [](const std::string& row) { return row.find(",,") == row.find(','); });
  return rows;
}

TEST(SimLongRunsTest, OutputsThatNameAnInputOrEachOtherAreRefusedBeforeAnythingRuns) {
  ScratchDir dir;
  const std::string replay = dir.Write("throws.txt", testing::ThrowLines(6000));
  const std::string kept = ReadFile(replay);
  const std::string existing = dir.Write("existing", "precious\n");
  std::filesystem::create_symlink(existing, dir.File("link"));
  std::filesystem::create_hard_link(existing, dir.File("hard"));
  std::filesystem::create_symlink(dir.File("later"), dir.File("dangling"));
  const std::vector<std::vector<std::string>> cases = {
      {"--replay", replay, "--log", replay},
      {"--replay", replay, "--dump", dir.path() + "/./throws.txt"},
      {"--log", dir.File("x"), "--dump", dir.File("x")},
      {"--dump", dir.File("x"), "--report", dir.File("x")},
      {"--log", existing, "--report", dir.File("link")},
      {"--log", existing, "--dump", dir.File("hard")},
      {"--log", dir.File("later"), "--dump", dir.File("dangling")},
      {"--replay", replay, "--checkpoint", replay},
      {"--log", dir.File("c"), "--checkpoint", dir.File("c")},
  };
  for (const auto& args : cases) {
    const SimResult r = RunSimBinary(With(args, {"random:10"}));
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[3];
    EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(ReadFile(replay), kept);
  EXPECT_EQ(ReadFile(existing), "precious\n");
  EXPECT_EQ(FilesIn(dir.path()),
            (std::vector<std::string>{"dangling", "existing", "hard", "link", "throws.txt"}));

  // A device takes any number of outputs.
  EXPECT_EQ(
      RunSimBinary({"--log", "/dev/null", "--dump", "/dev/null", "--report", "/dev/null", "216"})
          .status,
      0);
}

TEST(SimLongRunsTest, AnOutputThatCannotBeOpenedIsStatusOneAndNothingRuns) {
  ScratchDir dir;
  const std::string plain = dir.Write("plain", "x");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--dump", dir.File("missing/dump")},
      {"--report", dir.File("missing/report")},
      {"--checkpoint", dir.File("missing/c")},
      {"--log", dir.File("missing/log")},
      {"--dump", dir.path()},
      {"--log", plain + "/log"},
  };
  for (const auto& [option, path] : cases) {
    const std::vector<std::string> args =
        option == "--log"
            ? std::vector<std::string>{option, path, "random:10"}
            : std::vector<std::string>{"--log", dir.File("log"), option, path, "random:10"};
    const SimResult r = RunSimBinary(args);
    EXPECT_EQ(r.status, 1) << option << " " << path << ": " << r.err;
    EXPECT_EQ(r.err.rfind("vardello-sim: " + path + ": cannot write", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("log")) && option != "--log") << option;
  }
}

TEST(SimLongRunsTest, AnOutputReplacesItsFileWholeAndKeepsItsLinkAndMode) {
  ScratchDir dir;
  const std::string target = dir.Write("dump.txt", "the old dump\n");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
  std::filesystem::create_symlink("dump.txt", dir.File("latest"));
  ASSERT_EQ(RunSimBinary({"--seed", "1", "--dump", dir.File("latest"), "--report",
                          dir.File("report"), "random:100"})
                .status,
            0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("latest")));
  EXPECT_NE(ReadFile(target).find("Vardello.Caption="), std::string::npos);
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  EXPECT_EQ(ReadFile(dir.File("report")).rfind("Summary\n", 0), 0u);
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"dump.txt", "latest", "report"}));
}

TEST(SimLongRunsTest, AFullDiskStopsTheRunAtTheFirstFailingWrite) {
  // The log fails at its first buffer, long before the hundred million throws; the other
  // outputs are still written and the report names the one that failed.
  ScratchDir dir;
  const SimResult log = RunSimBinary({"--seed", "1", "--json", "--log", "/dev/full", "--dump",
                                      dir.File("dump"), "random:100000000", "random:5"});
  EXPECT_EQ(log.status, 1);
  EXPECT_NE(log.err.find("/dev/full: cannot write the log: No space left on device"),
            std::string::npos)
      << log.err;
  const json report = json::parse(log.out);
  EXPECT_LT(report["scoreboard"]["throws"].get<long>(), 1000000);
  EXPECT_EQ(report["actions_run"], 0);
  ASSERT_EQ(report["output_failures"].size(), 1u);
  EXPECT_EQ(report["output_failures"][0]["option"], "--log");
  EXPECT_TRUE(std::filesystem::exists(dir.File("dump")));

  // The checkpoint fails at its first save, and stops the run there too.
  const SimResult checkpoint = RunSimBinary({"--seed", "1", "--json", "--checkpoint", "/dev/full",
                                             "--checkpoint-every", "0.001", "random:999999990"});
  EXPECT_EQ(checkpoint.status, 1);
  EXPECT_EQ(json::parse(checkpoint.out)["output_failures"][0]["option"], "--checkpoint");

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case at_the_end[] = {
      {{"--dump", "/dev/full"}, "vardello-sim: /dev/full: cannot write the dump: No space left"},
      {{"--report", "/dev/full"}, "vardello-sim: /dev/full: cannot write the report: No space"},
      {{"--json", "--report", "/dev/full"}, "vardello-sim: /dev/full: cannot write the report"},
      {{"--dump", "-", "--report", dir.File("r")}, "standard output: cannot write the dump: No"},
  };
  for (const Case& c : at_the_end) {
    // Standard output on /dev/full, through the shell.
    std::string command = std::string("'") + VARDELLO_SIM + "' --seed 1 random:2000";
    for (const std::string& a : c.args) command += " '" + a + "'";
    command += " >/dev/full 2>'" + dir.File("err") + "'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1) << command;
    EXPECT_NE(ReadFile(dir.File("err")).find(c.says), std::string::npos)
        << ReadFile(dir.File("err"));
  }
  // No temporary file is left beside an output that could not be written.
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"dump", "err", "r"}));
}

// Reads the pipe at `path` as a shell's reader of it would: everything up to the first time
// its writer lets go. Gives up after ten seconds without one.
std::string ReadPipeOnce(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "(cannot open the pipe)";
  std::string text;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (watch.revents & POLLHUP) != 0) {
      break;  // the writer has closed its end
    }
  }
  ::close(fd);
  return text;
}

TEST(SimLongRunsTest, AnOutputNamingAPipeIsWrittenIntoItAndThePipeStays) {
  // A pipe (or a device) cannot be replaced by a renamed file: the output goes into it, and
  // nothing opens it before, which would hand its reader an empty end.
  struct Case {
    std::vector<std::string> args;  // before the path of the pipe
    const char* begins;             // what its reader gets first
  };
  const Case cases[] = {
      {{"--report"}, "Summary\n"},
      {{"--dump"}, "Cmd216DisplayMode(0).BackColor="},
      {{"--replications", "2", "--report"}, "Summary\n"},
      {{"--html"}, "<!DOCTYPE html>"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> args = {"--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {pipe, "random:300"});
    RunningSim sim(args);
    const std::string got = ReadPipeOnce(pipe);
    EXPECT_EQ(got.rfind(c.begins, 0), 0u) << c.args.back() << " gave: " << got.substr(0, 80);
    struct stat st {};
    EXPECT_TRUE(::stat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << c.args.back();
    if (got.empty()) continue;  // the runner would wait for a reader forever; it is killed
    const SimResult result = sim.Wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"pipe"})) << c.args.back();
  }
}

TEST(SimLongRunsTest, EachSignalEndsTheRunAsStopWith128PlusItsNumber) {
  std::mt19937 random(std::random_device{}());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDir dir;
    RunningSim sim({"--seed", "3", "--json", "--log", dir.File("log"), "--dump", dir.File("dump"),
                    "random:999999990", "random:10"});
    // A random moment of the run: after up to a few million rows, however fast they come.
    WaitForBytes(dir.File("log"), random() % (16u << 20));
    sim.Signal(signal);
    const SimResult r = sim.Wait();
    EXPECT_EQ(r.status, 128 + signal) << r.err;
    const json report = json::parse(r.out);
    EXPECT_TRUE(report["interrupted"]);
    EXPECT_EQ(report["interruption"]["signal_number"], signal);
    EXPECT_EQ(report["interruption"]["action"], 1);
    EXPECT_EQ(report["actions_run"], 0);

    // The log holds exactly the throws the report counts, ending at a whole row.
    const std::vector<std::string> rows = CountedRows(WholeRows(ReadFile(dir.File("log"))));
    const long throws = report["scoreboard"]["throws"].get<long>();
    EXPECT_EQ(static_cast<long>(rows.size()) - 1, throws);
    EXPECT_EQ(report["interruption"]["throws"], throws);
    EXPECT_EQ(rows.back().rfind("1," + std::to_string(throws) + ",", 0), 0u) << rows.back();
    EXPECT_NE(r.err.find("interrupted by"), std::string::npos) << r.err;
    const std::string dump = ReadFile(dir.File("dump"));
    EXPECT_NE(dump.find("Start.Enabled=True\n"), std::string::npos);
    EXPECT_NE(dump.find("Stop_clk.Visible=False\n"), std::string::npos);
  }
}

TEST(SimLongRunsTest, ASecondInterruptEndsAtOnceWithTheLogAtARowBoundary) {
  ScratchDir dir;
  RunningSim sim(
      {"--seed", "4", "--log", dir.File("log"), "--dump", dir.File("dump"), "random:999999990"});
  WaitForBytes(dir.File("log"));
  // The first interrupt asks for the outputs; the second does not wait for them.
  sim.Signal(SIGINT);
  sim.Signal(SIGINT);
  const SimResult r = sim.Wait();
  EXPECT_EQ(r.status, 130);
  WholeRows(ReadFile(dir.File("log")));
  // The dump is there whole, or not at all.
  if (std::filesystem::exists(dir.File("dump"))) {
    EXPECT_NE(ReadFile(dir.File("dump")).find("Vardello.Caption="), std::string::npos);
  }
  for (const std::string& name : FilesIn(dir.path())) {
    EXPECT_TRUE(name == "log" || name == "dump") << name << " left behind";
  }
}

// The size of the file at `path`, 0 while there is none.
std::uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// The run left alone, and the same run killed with SIGKILL (or interrupted) at random moments
// and resumed each time, end with the same bytes in every output. A moment is a length of the
// log, so the kills are spread over the run however fast this machine (or this build) is.
void KillAndResume(const std::vector<std::string>& run, int kills, unsigned seed) {
  ScratchDir dir;
  const auto start = std::chrono::steady_clock::now();
  const SimResult alone =
      RunSimBinary(With(run, {"--log", dir.File("alone.csv"), "--dump", dir.File("alone.dump")}));
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::uintmax_t whole_log = SizeOf(dir.File("alone.csv"));
  // Checkpoints come often enough for several between two kills; how often is a setting of
  // the run, never something the test waits out.
  const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();

  const std::string log = dir.File("log.csv");
  const std::string checkpoint = dir.File("checkpoint");
  const std::vector<std::string> outputs = {"--log",
                                            log,
                                            "--dump",
                                            dir.File("dump"),
                                            "--report",
                                            dir.File("report"),
                                            "--checkpoint",
                                            checkpoint,
                                            "--checkpoint-every",
                                            std::to_string(std::max(0.01, length / 20000.0))};
  std::mt19937 random(seed);
  bool started = false;
  int status = -1;
  int resumed = 0;
  for (int attempt = 0; attempt < kills + 1; ++attempt) {
    const std::vector<std::string> args =
        started ? std::vector<std::string>{"--resume", checkpoint} : With(run, outputs);
    resumed += started ? 1 : 0;
    const std::uintmax_t from = started ? SizeOf(log) : 0;
    RunningSim sim(args);
    if (attempt < kills) {
      // Somewhere in the first half of what is left, so that later kills find a run to kill;
      // the first waits for a checkpoint too, so that there is something to resume.
      const std::uintmax_t left = whole_log > from ? whole_log - from : 0;
      const std::uintmax_t target = from + random() % (left / 2 + 1);
      for (int i = 0; i < 60000; ++i) {
        if (sim.EndsWithin(std::chrono::milliseconds(0))) break;
        if (SizeOf(log) > target && (started || std::filesystem::exists(checkpoint))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Mostly SIGKILL; every third an interrupt, which saves a checkpoint of its own.
      sim.Signal(attempt % 3 == 2 ? SIGINT : SIGKILL);
    }
    const SimResult r = sim.Wait();
    status = r.status;
    if (r.status == 0) break;
    ASSERT_TRUE(r.status == 128 + SIGKILL || r.status == 128 + SIGINT) << r.status << r.err;
    started = started || std::filesystem::exists(checkpoint);
  }
  ASSERT_EQ(status, 0);
  EXPECT_GE(resumed, 1) << "the run ended before its first checkpoint";
  EXPECT_EQ(ReadFile(log), ReadFile(dir.File("alone.csv")));
  EXPECT_EQ(ReadFile(dir.File("dump")), ReadFile(dir.File("alone.dump")));
  EXPECT_EQ(ReadFile(dir.File("report")), alone.out);
}

// Text reports: a JSON one would be checked against the schema in the timing of the run.
TEST(SimLongRunsTest, ARunKilledAndResumedEndsAsTheRunLeftAlone) {
  KillAndResume(
      {"--seed", "8", "--queue-size", "700abc", "random:400000", "press:Cmd216DisplayMode(4)",
       "216", "feed:150000", "reset", "pop", "random:300000"},
      5, std::random_device{}());
}

// The statistics of the random throws run over every random test, with their batch means and
// the tests at each doubling: a resume, even within a random test, must lose none of them.
TEST(SimLongRunsTest, ARunWithCheckpointsAndLoadedDiceResumesToTheSameReport) {
  KillAndResume({"--seed", "4", "--loaded", "6=1.02", "--checkpoints", "random:600000", "216",
                 "random:500000"},
                4, std::random_device{}());
}

TEST(SimLongRunsTest, AnInterruptedRunResumesToTheSameEnd) {
  ScratchDir dir;
  const std::vector<std::string> run = {
      "--seed", "2", "--log", dir.File("log"), "--dump", dir.File("dump"), "random:999999990"};
  RunningSim sim(With(run, {"--checkpoint", dir.File("c"), "--checkpoint-every", "1000"}));
  WaitForBytes(dir.File("log"));
  sim.Signal(SIGTERM);
  const SimResult stopped = sim.Wait();
  ASSERT_EQ(stopped.status, 143) << stopped.err;
  // The checkpoint of the interrupt holds the test in hand, not its stop: resumed, the test
  // goes on. Interrupted again at once, it stops a few throws on.
  const long at = static_cast<long>(CountedRows(Lines(ReadFile(dir.File("log")))).size());
  RunningSim again({"--resume", dir.File("c")});
  // Under way once it writes rows of its own.
  WaitForBytes(dir.File("log"), std::filesystem::file_size(dir.File("log")));
  again.Signal(SIGINT);
  const SimResult resumed = again.Wait();
  EXPECT_EQ(resumed.status, 130) << resumed.err;
  const std::vector<std::string> rows = CountedRows(WholeRows(ReadFile(dir.File("log"))));
  EXPECT_GE(static_cast<long>(rows.size()), at);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].rfind("1," + std::to_string(i) + ",", 0), 0u) << "row " << i;
  }
}

TEST(SimLongRunsTest, ADamagedOrForeignCheckpointIsRefusedAndNothingIsTouched) {
  ScratchDir dir;
  // A checkpoint taken by an interrupt.
  RunningSim sim({"--seed", "1", "--log", dir.File("log"), "--checkpoint", dir.File("good"),
                  "random:999999990"});
  WaitForBytes(dir.File("log"));
  sim.Signal(SIGINT);
  ASSERT_EQ(sim.Wait().status, 130);
  const std::string good = ReadFile(dir.File("good"));
  const std::string log = ReadFile(dir.File("log"));

  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x01;
  std::string version = good;
  version.replace(0, version.find('\n'), "vardello-sim checkpoint 999");
  // Format 2 kept no repeats of the throw before: refused by name, not read without them.
  std::string before_repeats = good;
  before_repeats.replace(0, before_repeats.find('\n'), "vardello-sim checkpoint 2");
  struct Case {
    std::string bytes;
    const char* says;
  };
  const Case cases[] = {
      {good.substr(0, good.size() / 3), "cut off"},
      {good.substr(0, good.size() - 3), "cut off"},
      {flipped, "damaged"},
      {good + "x", "damaged"},
      {version, "another format"},
      {before_repeats, "another format (2; this program reads 3)"},
      {"test,throw,die1\n", "not a checkpoint of vardello-sim"},
      {"", "not a checkpoint of vardello-sim"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("bad", c.bytes);
    const SimResult r = RunSimBinary({"--resume", path});
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err.rfind("vardello-sim: " + path + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(dir.File("log")), log);
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
  EXPECT_EQ(RunSimBinary({"--resume", dir.File("missing")}).status, 2);
}

TEST(SimLongRunsTest, PressAndTypeWorkTheWindowAsAUserWould) {
  ScratchDir dir;
  const SimResult r =
      RunSimBinary({"--seed", "6", "--log", dir.File("log"), "--dump", dir.File("dump"), "--json",
                    "press:Cmd216DisplayMode(4)", "press:CmdShowPercent(1)", "type:Hits(19)=1000",
                    "press:Repeat(1)", "press:Start", "press:Help", "press:Command1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json report = json::parse(r.out);
  // "Less" divided the repeat count by ten: the start button ran 1000 throws, and the range
  // test took its queue size from the typed text.
  EXPECT_EQ(report["scoreboard"]["throws"], 1000);
  EXPECT_EQ(CountedRows(Lines(ReadFile(dir.File("log")))).size(), 1001u);
  EXPECT_EQ(report["hits"]["queue_size"]["value"], 1000);
  const std::string dump = ReadFile(dir.File("dump"));
  EXPECT_NE(dump.find("Cmd216DisplayMode(4).BackColor=&H00C0FFC0\n"), std::string::npos);
  EXPECT_NE(dump.find("Help.ToolTipText=Press to turn off"), std::string::npos) << dump.size();

  struct Case {
    std::vector<std::string> actions;
    const char* says;
    bool ran;  // the actions before the refused one ran, and the outputs were written
  };
  const Case cases[] = {
      {{"random:5", "press:Nothing"}, "the main window has no control Nothing", false},
      {{"press:Speed(7)"}, "the main window has no control Speed(7)", false},
      {{"press:Hits(19)"}, "Hits(19) is no button", false},
      {{"type:Start=1"}, "Start is no text box", false},
      {{"type:Nothing(3)=1"}, "no control Nothing(3)", false},
      {{"random:5", "press:Pause"}, "Pause is hidden", true},
      {{"type:Text8=5"}, "Text8 is disabled", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.File("d"));
    const SimResult bad = RunSimBinary(With({"--dump", dir.File("d")}, c.actions));
    EXPECT_EQ(bad.status, 2) << c.says;
    EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
    EXPECT_EQ(std::filesystem::exists(dir.File("d")), c.ran) << c.says;
  }
}

TEST(SimLongRunsTest, TheReportSaysWhichQueueSizeATypedTextGave) {
  const std::map<std::string, std::string> cases = {
      {"700abc",
       "queue size: --queue-size '700abc' is no whole number from 100 to 5000; the "
       "range test took 700\n"},
      {"abc", "the range test took 100\n"},
      {"99999", "the range test took 5000\n"},
      {"0335", "the range test took 335\n"},
      {"335", ""},
      {"5000", ""},
  };
  for (const auto& [typed, says] : cases) {
    const SimResult r = RunSimBinary({"--seed", "1", "--queue-size", typed, "random:10"});
    ASSERT_EQ(r.status, 0) << r.err;
    if (says.empty()) {
      // (The statistics name the queue size too, when it has no fair-dice reference.)
      EXPECT_EQ(r.out.find("queue size: --queue-size"), std::string::npos) << typed;
    } else {
      EXPECT_NE(r.out.find(says), std::string::npos) << typed << "\n" << r.out;
    }
  }
}

}  // namespace
}  // namespace vardello
