// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the built vardello-sim as other programs will: its arguments, files, output and status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/sim_process.h"
#include "core/dice.h"
#include "stats/classify.h"

namespace vardello {
namespace {

using nlohmann::json;
using testing::Lines;
using testing::ReadFile;
using testing::RunSimBinary;
using testing::ScratchDir;
using testing::SimResult;
using testing::ThrowLines;

// Drives the vardello-sim binary through RunSimBinary and judges its exit status, its two output
// streams and the files it leaves. The helpers at the top turn those texts into data: Split feeds
// ReadLog, which gives typed log rows, DumpMap keys the dump by control and property, and Fit and
// Row reach into the parsed JSON report. Tests that need files keep them in a ScratchDir of their
// own. Status 0 stands for a complete run, 2 for refused or bad input and 3 for a replay that ran
// out of throws.
std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, by)) fields.push_back(field);
  // getline gives no field after a final separator, so an empty last column is added here: "a,"
  // yields "a" and "", while an empty line yields no fields at all.
  if (!line.empty() && line.back() == by) fields.emplace_back();
  return fields;
}

// CONTROL.PROPERTY=VALUE with CONTROL a name or a name(index) and one of the six properties.
bool IsDumpLine(const std::string& line) {
  const std::size_t dot = line.find('.');
  const std::size_t eq = line.find('=');
  // A dot behind the equals sign belongs to the value, so the first dot has to come before the
  // first '='. A dot at position 0 would leave the control without a name.
  if (dot == std::string::npos || eq == std::string::npos || dot > eq || dot == 0) return false;
  const std::string control = line.substr(0, dot);
  const std::string property = line.substr(dot + 1, eq - dot - 1);
  std::size_t i = 0;
  // isalnum and isdigit take only the values of an unsigned char or EOF, so a char that may be
  // negative is cast first.
  while (i < control.size() &&
         (std::isalnum(static_cast<unsigned char>(control[i])) != 0 || control[i] == '_')) {
    ++i;
  }
  if (i < control.size()) {
    // What follows the name must be brackets with something between them. "Speed(0)" has i = 5 and
    // size 8, so i + 2 = 7 passes; "Speed()" has size 7 and is turned down.
    if (control[i] != '(' || control.back() != ')' || i + 2 >= control.size()) return false;
    for (std::size_t k = i + 1; k + 1 < control.size(); ++k) {
      if (std::isdigit(static_cast<unsigned char>(control[k])) == 0) return false;
    }
  }
  for (const char* known : {"Text", "Caption", "BackColor", "Visible", "Enabled", "ToolTipText"}) {
    if (property == known) return true;
  }
  return false;
}

// &H and eight upper-case hexadecimal digits.
bool IsColorText(const std::string& value) {
  // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
  // The same form serves for messages and dump lines below.
  if (value.size() != 10 || value.rfind("&H", 0) != 0) return false;
  for (std::size_t i = 2; i < value.size(); ++i) {
    const char c = value[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// The dump as a map from CONTROL.PROPERTY to its value.
std::map<std::string, std::string> DumpMap(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : Lines(text)) {
    // Only the first '=' parts key from value, so a value may hold more of them. If a key came
    // twice, the later line would win.
    const std::size_t eq = line.find('=');
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

// Finds a goodness-of-fit section by name rather than by position, and throws when there is none,
// which fails the test at once. The reference points into report, so the report must outlive it.
const json& Fit(const json& report, const std::string& name) {
  for (const json& section : report["goodness_of_fit"]) {
    if (section["name"] == name) return section;
  }
  throw std::runtime_error("no section " + name);
}

// Categories count from 1 and the rows from 0, so category 6, the Total, is row 5. The index is
// not checked against the number of rows.
const json& Row(const json& report, int category) {
  return report["scoreboard"]["rows"][static_cast<std::size_t>(category - 1)];
}

struct LogRow {
  int test, roll_number, die1, die2, die3, category;
  std::string subcategory, map_number, range_number, first, second, hit;
};

// The rows of the counted throws; with `fill`, the queue fill's rows too (throw number 0 and
// category 0 here, both empty in the file).
std::vector<LogRow> ReadLog(const std::string& path, bool fill = false) {
  const std::vector<std::string> lines = Lines(ReadFile(path));
  EXPECT_FALSE(lines.empty());
  EXPECT_EQ(lines.at(0),
            "test,throw,die1,die2,die3,category,subcategory,map_number,range_number,first,"
            "second,hit");
  std::vector<LogRow> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], ',');
    EXPECT_EQ(f.size(), 12u) << lines[i];
    if (f.size() != 12) continue;
    if (f[1].empty()) {
      EXPECT_EQ(lines[i], f[0] + ",," + f[2] + "," + f[3] + "," + f[4] + ",,,,,,,");
      if (fill) {
        rows.push_back(LogRow{std::stoi(f[0]), 0, std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]),
                              0, "", "", "", "", "", ""});
      }
      continue;
    }
    rows.push_back(LogRow{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]),
                          std::stoi(f[4]), std::stoi(f[5]), f[6], f[7], f[8], f[9], f[10], f[11]});
  }
  return rows;
}

TEST(SimEndToEndTest, EveryActionRunsInOrderOnOneProgramState) {
  ScratchDir dir;
  const SimResult r =
      RunSimBinary({"--seed", "7", "--log", dir.File("log.csv"), "--dump", dir.File("dump.txt"),
                    "--json", "random:50", "216", "feed:40", "reset", "pop", "random:30"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // Reset and pop are no tests: the log numbers the four tests 1 to 4.
  const std::vector<LogRow> rows = ReadLog(dir.File("log.csv"));
  std::map<int, int> per_test;
  for (const LogRow& row : rows) {
    ++per_test[row.test];
    EXPECT_EQ(row.roll_number, per_test[row.test]);
  }
  EXPECT_EQ(per_test, (std::map<int, int>{{1, 50}, {2, 216}, {3, 40}, {4, 30}}));
  // The 216 test walks the ordered throws, first die slowest.
  for (std::size_t n = 0; n < 216; ++n) {
    const LogRow& row = rows[50 + n];
    EXPECT_EQ(36 * (row.die1 - 1) + 6 * (row.die2 - 1) + (row.die3 - 1), static_cast<int>(n));
  }
  // Only the feed test counts no map or range number.
  for (const LogRow& row : rows) {
    EXPECT_EQ(row.map_number.empty(), row.test == 3);
    EXPECT_EQ(row.range_number.empty(), row.test == 3);
  }

  // The scoreboard is the last test's; the range test's counts run on over all four.
  const json report = json::parse(r.out);
  EXPECT_EQ(report["actions_run"], 6);
  EXPECT_EQ(report["scoreboard"]["throws"], 30);
  EXPECT_EQ(Row(report, 6)["count"], 30);  // Total
  EXPECT_EQ(report["settings"]["repeat_count"], 30);
  // The statistics of the random throws leave out the 216 Test (an enumeration) and the feed
  // test (no range numbers).
  const json& random = report["random_throws"];
  EXPECT_EQ(random["tests"], json::parse("[1, 4]"));
  EXPECT_EQ(random["counts"]["throws"], 50 + 30);
  long long cells = 0;
  for (const json& c : random["counts"]["cells_216"]) cells += c.get<long long>();
  EXPECT_EQ(cells, 50 + 30);
  for (const json& f : random["tests_of_fit"]) {
    // Some tests take a part of them: the sub-categories leave out the Outs and Tripples.
    EXPECT_LE(f["throws"], 50 + 30) << f["name"];
    if (f["name"] == "cells_216" || f["name"] == "hit_rate") {
      EXPECT_EQ(f["throws"], 50 + 30);
    }
  }

  const auto dump = DumpMap(ReadFile(dir.File("dump.txt")));
  EXPECT_EQ(dump.at("CmdStartMostWorstBeginTest.Caption"),
            "Starting Most Worst Pop test at Index 500000");
  EXPECT_EQ(dump.at("TxtStartMostWorstBeginTest.BackColor"), "&H0080FFFF");
  EXPECT_EQ(dump.at("Repeat_count.Text"), "30");
  EXPECT_EQ(dump.at("Delay_time.Text"), "0");
  EXPECT_EQ(dump.at("Speed(0).Caption"), "Slower More");
  EXPECT_EQ(dump.at("Speed(1).Caption"), "Faster Less");
  EXPECT_EQ(dump.at("Text7.Text"), "Update each 10 rolls");
  EXPECT_EQ(dump.at("Vardello.BackColor"), "&H00FFFFC0");
  EXPECT_EQ(dump.at("Start.Enabled"), "True");
  EXPECT_EQ(dump.at("Pause.Visible"), "False");
}

TEST(SimEndToEndTest, A216TestCarriesOverIntoTheNextRandomTest) {
  const SimResult both = RunSimBinary({"--seed", "5", "--json", "216", "random:500"});
  ASSERT_EQ(both.status, 0) << both.err;
  const json report = json::parse(both.out);
  EXPECT_EQ(report["scoreboard"]["throws"], 500);
  EXPECT_EQ(report["settings"]["repeat_count"], 500);
  EXPECT_EQ(report["random_throws"]["counts"]["throws"], 500);
  EXPECT_FALSE(report["last_test_enumeration"].get<bool>());

  // The 216 test leaves RepeatCount at 216 and disables nothing for the test after it.
  ScratchDir dir;
  const SimResult after =
      RunSimBinary({"--seed", "5", "--json", "--dump", dir.File("d"), "random:100", "216"});
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(json::parse(after.out)["settings"]["repeat_count"], 216);
  const auto dump = DumpMap(ReadFile(dir.File("d")));
  EXPECT_EQ(dump.at("Repeat_count.Text"), "216");
  EXPECT_EQ(dump.at("Repeat(0).Enabled"), "True");
  EXPECT_EQ(dump.at("TextPct(0).Text"), "11.111%");
}

// The repeats of the throw before are counted over the random tests' throws alone, as the
// other counts are: a feed test of one throw over and over and a 216 Test in between add none.
// The replay steps through the 216 cells seven at a time (no two neighbours alike) and repeats
// a throw at the places chosen; the first random test reads its first throw, then the fill.
TEST(SimEndToEndTest, TheRepeatsCountTheRandomTestsAlone) {
  int cell = 0;
  const auto next = [&cell](bool repeat) {
    if (!repeat) cell = (cell + 7) % 216;
    return std::string{static_cast<char>('1' + cell / 36),    ' ',
                       static_cast<char>('1' + cell / 6 % 6), ' ',
                       static_cast<char>('1' + cell % 6),     '\n'};
  };
  std::string replay = next(false);                          // the first throw
  for (int i = 0; i < 5000; ++i) replay += next(i == 4990);  // the fill: its repeat is no throw's
  for (int i = 2; i <= 3000; ++i) replay += next(i % 500 == 0);  // 6 repeats
  for (int i = 0; i < 400; ++i) replay += next(i > 0);           // the feed test: 399 repeats
  for (int i = 1; i <= 2000; ++i) replay += next(i % 250 == 0);  // after the 216 Test: 8
  ScratchDir dir;
  const SimResult r = RunSimBinary({"--replay", dir.Write("r.txt", replay), "--json", "random:3000",
                                    "feed:400", "216", "random:2000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json counts = json::parse(r.out)["random_throws"]["counts"];
  EXPECT_EQ(counts["throws"], 5000);
  EXPECT_EQ(counts["repeats"], 14);
}

TEST(SimEndToEndTest, AResetMakesTheNextTestFillTheQueueAgain) {
  // random:2 reads throw 1, the 5000 fill throws, throw 2. After a reset the feed test's
  // first throw fills again: 5002 more. Without the reset the queue carries over: 2 more.
  ScratchDir dir;
  // Runs the actions on a replay of the given number of throws. The dump of the run before is
  // removed first, because the checks below read its mere presence as a result.
  const auto run = [&dir](int throws, std::vector<std::string> actions) {
    std::filesystem::remove(dir.File("dump.txt"));
    std::vector<std::string> args = {"--replay", dir.Write("r.txt", ThrowLines(throws)), "--dump",
                                     dir.File("dump.txt")};
    args.insert(args.end(), actions.begin(), actions.end());
    return RunSimBinary(args);
  };
  // The first run needs 2 * (5000 + 2) = 10004 throws, the second 5000 + 2 + 2 = 5004. Status 0
  // shows that this many are enough, and the shorter files below show that fewer are not.
  EXPECT_EQ(run(10004, {"random:2", "reset", "feed:2"}).status, 0);
  EXPECT_EQ(run(5004, {"random:2", "feed:2"}).status, 0);

  // One throw short: the feed test's second throw cannot start.
  SimResult r = run(10003, {"random:2", "reset", "feed:2"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("in test 2 (feed:2) after its throw 1"), std::string::npos) << r.err;
  // A test that stops between two throws still leaves a dump. A stop inside a queue fill, as in
  // the next run, leaves none.
  EXPECT_TRUE(std::filesystem::exists(dir.File("dump.txt")));

  // Two short: the second fill cannot be completed.
  r = run(10002, {"random:2", "reset", "feed:2"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("queue fill"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("dump.txt")));
}

TEST(SimEndToEndTest, UpdateExponentAndQueueSizeAreSetAsAUserWould) {
  ScratchDir dir;
  const SimResult r = RunSimBinary({"--seed", "1", "--update-exponent", "2", "--queue-size", "500",
                                    "--dump", dir.File("d"), "random:100000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto dump = DumpMap(ReadFile(dir.File("d")));
  // Setting the exponent changes the two captions as well as the update text. In the run of the
  // first test, which sets no exponent, they read "Slower More" and "Faster Less".
  EXPECT_EQ(dump.at("Speed(0).Caption"), "More Updates");
  EXPECT_EQ(dump.at("Speed(1).Caption"), "Less Updates");
  EXPECT_EQ(dump.at("Text7.Text"), "Update each 100000 rolls");
  // The size given on the command line must reach this box; a run without --queue-size reports
  // 335.
  EXPECT_EQ(dump.at("Hits(19).Text"), "500");
}

TEST(SimEndToEndTest, ASeedRepeatsTheRunAndAnotherSeedDoesNot) {
  ScratchDir dir;
  // Each run gets a dump file of its own, so that the dumps can be compared after all three runs
  // have ended.
  const auto run = [&dir](const std::string& seed, const std::string& dump) {
    return RunSimBinary({"--seed", seed, "--dump", dir.File(dump), "random:3000", "feed:500"});
  };
  const SimResult a = run("11", "a");
  const SimResult b = run("11", "b");
  const SimResult c = run("12", "c");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(ReadFile(dir.File("a")), ReadFile(dir.File("b")));
  EXPECT_NE(a.out, c.out);
  // The seed line alone would make the two reports differ, so the dumps are compared as well.
  EXPECT_NE(ReadFile(dir.File("a")), ReadFile(dir.File("c")));

  // Without --seed the report names the seed it took from the clock, and that seed repeats
  // the run.
  const SimResult clock = RunSimBinary({"random:2000"});
  ASSERT_EQ(clock.status, 0) << clock.err;
  const std::string marker = "seed: ";
  const std::size_t at = clock.out.find(marker);
  ASSERT_NE(at, std::string::npos) << clock.out;
  // Cuts out what stands between the marker and the next space. In "seed: 21 (from" the marker
  // starts at 0 and is 6 long, the space is at 8, and 8 - 0 - 6 = 2 characters are taken.
  const std::string seed = clock.out.substr(
      at + marker.size(), clock.out.find(' ', at + marker.size()) - at - marker.size());
  EXPECT_NE(clock.out.find("seed: " + seed + " (from the clock"), std::string::npos) << clock.out;
  const SimResult again = RunSimBinary({"--seed", seed, "random:2000"});
  // The first line also says where the seed came from, so it differs between a seed from the clock
  // and the same seed given as an argument. The comparison starts at "actions:"; if that word were
  // absent, substr would throw.
  const auto without_seed_line = [](const std::string& text) {
    return text.substr(text.find("actions:"));
  };
  EXPECT_EQ(without_seed_line(clock.out), without_seed_line(again.out));
}

TEST(SimEndToEndTest, ReplayErrorsNameTheFileAndLine) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Each line breaks the format in its own way: a value out of range, too few dice, too many, and
  // words. "0 3 7" holds two bad dice, and the message must name the first.
  const Case cases[] = {{"0 3 7", "die 1 is 0"},
                        {"3 5", "2 dice"},
                        {"3 5 1 2", "4 dice"},
                        {"three five one", "'three' is not a die"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    // The comment and the empty line give no throw but still count as lines, so the bad line is
    // number 4 in the file.
    const std::string file =
        dir.Write("throws.txt", "# recorded at table 4\n3 5 1\n\n" + std::string(c.line) + "\n");
    const SimResult r = RunSimBinary(
        {"--replay", file, "--log", dir.File("log"), "--dump", dir.File("dump"), "random:3"});
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err.rfind("vardello-sim: " + file + ":4: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // A bad line in a replay file leaves no output at all: no report, no log and no dump. A bad
    // line on standard input is met only in mid-run, and there the outputs are written.
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("log")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("dump")));
  }
}

TEST(SimEndToEndTest, BadReplayFilesAreRefusedWithStatusTwo) {
  ScratchDir dir;
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 7919) % 256);
  std::string nul = "1 2 3\n";
  // The NUL is added as a single char, because a string literal holding it would end there and add
  // nothing.
  nul += '\0';
  nul += "\n";
  struct Case {
    std::string path;
    const char* says;
  };
  // Pairs a path with the text that must follow it in the message. Faults within a line carry the
  // line number; those of the path itself do not. The "/x" below a plain file makes the system
  // report "Not a directory".
  std::vector<Case> cases = {
      {dir.Write("binary", binary), ":1: "},
      {dir.Write("nul", nul), ":2: a NUL byte"},
      {dir.Write("long", "1 2 3\n" + std::string(5000, '1') + "\n"),
       ":2: a throw line longer than"},
      {dir.path(), ": is a directory"},
      {dir.File("missing"), ": cannot open: No such file or directory"},
      {dir.Write("plain", "1 2 3\n") + "/x", ": cannot open: Not a directory"},
  };
  // Root may read a file whatever its permissions say, so the refused file is tried only under
  // another user.
  if (geteuid() != 0) {
    const std::string locked = dir.Write("locked", "1 2 3\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    cases.push_back({locked, ": cannot open: Permission denied"});
  }
  for (const Case& c : cases) {
    const SimResult r = RunSimBinary({"--replay", c.path, "random:1"});
    EXPECT_EQ(r.status, 2) << c.path;
    // Only the start of the message is compared, so it may go on after the given text.
    EXPECT_EQ(r.err.rfind("vardello-sim: " + c.path + c.says, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }

  // Windows line endings and a byte-order mark are plain text.
  const std::string crlf = dir.Write(
      "crlf", "\xEF\xBB\xBF# exported\r\n" + [] {
        // 5000 throws for the queue fill and 2 for the test are the least that random:2 can run
        // on, so status 0 also shows that no line was lost. The byte-order mark stands before the
        // '#', so the first line counts as a comment only if the mark is skipped.
        std::string lines = ThrowLines(5002);
        std::string out;
        for (char ch : lines) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return out;
      }());
  EXPECT_EQ(RunSimBinary({"--replay", crlf, "random:2"}).status, 0);
  // Standard input serves as the file.
  EXPECT_EQ(RunSimBinary({"--replay", "-", "random:2"}, ThrowLines(5002)).status, 0);
}

TEST(SimEndToEndTest, APipedReplayStopsAtItsFirstBadLine) {
  // Standard input cannot be read twice, so its lines are checked as the throws are needed: the
  // test in hand ends after its last good throw, as a Stop would, the outputs are written, and
  // the status says the input was bad.
  ScratchDir dir;
  const SimResult r =
      RunSimBinary({"--replay", "-", "--log", dir.File("log"), "--json", "random:10", "pop"},
                   ThrowLines(5003) + "1 2 9\n" + ThrowLines(20));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "vardello-sim: -:5004: die 3 is 9: a die shows 1 to 6: the replay stopped there, in "
            "test 1 (random:10) after its throw 3; that test stopped there and the remaining "
            "actions were not run\n");
  EXPECT_EQ(ReadLog(dir.File("log")).size(), 3u);
  const json report = json::parse(r.out);
  EXPECT_EQ(report["replay"]["throws_read"], 5003);
  // The reading stopped before the end of the input, so the total number of throws is not known
  // and is given as null. For a replay file the total is known, as the text report "6000 of" a
  // total shows further down.
  EXPECT_TRUE(report["replay"]["throws_in_file"].is_null());
  // The test that stopped counts as an action run; the pop after it does not.
  EXPECT_EQ(report["actions_run"], 1);
}

TEST(SimEndToEndTest, AReplayFileIsReadInConstantMemory) {
  // Twenty million throws would take 160 MB held whole; read as needed they take nothing.
  ScratchDir dir;
  // Writes the lines in blocks of a thousand. The number asked for must be a multiple of 1000,
  // since the division drops any rest; 20'000'000 lines are 20'000 blocks.
  const auto write = [&dir](const std::string& name, long lines) {
    std::ofstream file(dir.File(name), std::ios::binary);
    // The block is put together once and written again and again, so making the large file takes
    // little memory or time in the test itself.
    const std::string block = [] {
      std::string b;
      for (int i = 0; i < 1000; ++i) b += ThrowLines(1, static_cast<unsigned>(i));
      return b;
    }();
    for (long i = 0; i < lines / 1000; ++i) file << block;
    return dir.File(name);
  };
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed memory back and runs the reader many times slower: a shorter
  // file, and no measure of memory.
  constexpr long kLines = 2'000'000;
  constexpr bool kMeasure = false;
#else
  constexpr long kLines = 20'000'000;
  constexpr bool kMeasure = true;
#endif
  // Both runs do the same work, 5000 throws of queue fill and 1000 of test, so the length of the
  // file is all that sets them apart.
  const SimResult small = RunSimBinary({"--replay", write("small", 10'000), "random:1000"});
  const SimResult large = RunSimBinary({"--replay", write("large", kLines), "random:1000"});
  ASSERT_EQ(small.status, 0) << small.err;
  ASSERT_EQ(large.status, 0) << large.err;
  EXPECT_NE(large.out.find("(6000 of " + std::to_string(kLines) + " throws read)"),
            std::string::npos)
      << large.out;
  // The sanitizer build has checked the status and the count of throws by now; only the comparison
  // of memory is left out.
  if (!kMeasure) return;
  // The margin of 8 MB allows for chance differences between two processes, yet is far below the
  // 160 MB that holding the whole file would add.
  EXPECT_LT(large.peak_kilobytes, small.peak_kilobytes + 8 * 1024)
      << small.peak_kilobytes << " kB for 10^4 lines, " << large.peak_kilobytes
      << " kB for 2 * 10^7";
}

TEST(SimEndToEndTest, AReplayThatRunsOutStopsWithStatusThree) {
  ScratchDir dir;
  const std::vector<std::string> outputs = {"--log", dir.File("log"), "--dump", dir.File("dump")};
  const auto run = [&](const std::string& throws, std::vector<std::string> actions) {
    std::filesystem::remove(dir.File("dump"));
    std::vector<std::string> args = {"--replay", dir.Write("r", throws)};
    args.insert(args.end(), outputs.begin(), outputs.end());
    args.insert(args.end(), actions.begin(), actions.end());
    return RunSimBinary(args);
  };

  // An empty file: the first throw cannot start; the test ends as if stopped before it.
  SimResult r = run("# nothing recorded\n", {"random:10", "pop"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("ran out after 0 throws, in test 1 (random:10)"), std::string::npos)
      << r.err;
  EXPECT_EQ(Lines(ReadFile(dir.File("log"))).size(), 1u);  // the header only
  EXPECT_TRUE(std::filesystem::exists(dir.File("dump")));
  EXPECT_NE(r.out.find("the replay file ran out"), std::string::npos) << r.out;

  // Inside the queue fill of the first throw: stopped at once, no dump.
  r = run(ThrowLines(100), {"random:10"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("5000"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("dump")));

  // In the second test: its two complete throws are logged, the action after it is not run,
  // and the dump shows the window as the stop left it.
  r = run(ThrowLines(5002 + 2), {"random:2", "random:3", "pop"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("in test 2 (random:3) after its throw 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("remaining actions were not run"), std::string::npos) << r.err;
  const std::vector<LogRow> rows = ReadLog(dir.File("log"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].test, 2);
  EXPECT_EQ(rows[3].roll_number, 2);
  const auto dump = DumpMap(ReadFile(dir.File("dump")));
  EXPECT_EQ(dump.at("CmdStartMostWorstBeginTest.Caption"), "Start Most Worst BeginTest");
  EXPECT_EQ(dump.at("Start.Enabled"), "True");
}

TEST(SimEndToEndTest, TheDumpIsSortedAndWrittenInItsFormats) {
  ScratchDir dir;
  const SimResult r =
      RunSimBinary({"--seed", "3", "--dump", "-", "--report", dir.File("report"), "216"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Standard output holds the dump alone.
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GT(lines.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
  EXPECT_EQ(ReadFile(dir.File("report")).rfind("Summary\n", 0), 0u);

  for (const std::string& line : lines) {
    ASSERT_TRUE(IsDumpLine(line)) << line;
    const std::string property =
        line.substr(line.find('.') + 1, line.find('=') - line.find('.') - 1);
    const std::string value = line.substr(line.find('=') + 1);
    if (property == "BackColor") {
      EXPECT_TRUE(IsColorText(value)) << line;
    }
    if (property == "Visible" || property == "Enabled") {
      EXPECT_TRUE(value == "True" || value == "False") << line;
    }
    // Timers, lines and the photo window have no place in it.
    EXPECT_NE(line.rfind("Timer1.", 0), 0u) << line;
    EXPECT_NE(line.rfind("Line", 0), 0u) << line;
    EXPECT_NE(line.rfind("Picture1.", 0), 0u) << line;
    EXPECT_NE(line.rfind("Help_1.", 0), 0u) << line;
  }
  const auto dump = DumpMap(r.out);
  EXPECT_EQ(dump.at("Vardello.Caption"), "Vardello V2 - 3-Dice mapping into 1 to 38 range");
  EXPECT_EQ(dump.count("Vardello.Visible"), 0u);
  EXPECT_EQ(dump.at("Cmd216DisplayMode(0).BackColor"), "&H00C0FFC0");
  EXPECT_EQ(dump.at("Cmd216DisplayMode2(3).Visible"), "False");
  EXPECT_EQ(dump.at("LabDesc(0).BackColor"), "&H8000000F");
  EXPECT_EQ(dump.at("Text8.Enabled"), "False");
  EXPECT_EQ(dump.at("TextPct(3).Text"), "41.667%");  // '.' whatever the locale
  EXPECT_EQ(dump.at("TextOutRat(4).Text"), "95.00%");
  EXPECT_EQ(dump.count("TextPct(5).Text"), 0u);
  EXPECT_EQ(dump.count("Help.ToolTipText"), 1u);
  // Every label, button and text box has its five lines.
  std::map<std::string, int> per_control;
  for (const std::string& line : lines) ++per_control[line.substr(0, line.find('.'))];
  for (const auto& [control, count] : per_control) {
    EXPECT_EQ(count, control == "Vardello" ? 2 : 5) << control;
  }
}

TEST(SimEndToEndTest, TheLogOfAFeedTestHasItsColumns) {
  ScratchDir dir;
  const SimResult r =
      RunSimBinary({"--seed", "2", "--json", "--log", dir.File("feed.csv"), "feed:3000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<LogRow> rows = ReadLog(dir.File("feed.csv"));
  ASSERT_EQ(rows.size(), 3000u);
  int hits = 0;
  int firsts = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LogRow& row = rows[i];
    EXPECT_EQ(row.test, 1);
    EXPECT_EQ(row.roll_number, static_cast<int>(i) + 1);
    const Classification c = ClassifyRoll(MakeRoll(row.die1, row.die2, row.die3));
    EXPECT_EQ(row.category, c.primary);
    EXPECT_EQ(row.subcategory, c.sub == kNoCategory ? "" : std::to_string(c.sub));
    EXPECT_EQ(row.map_number, "");
    EXPECT_EQ(row.range_number, "");
    for (const std::string* flag : {&row.first, &row.second, &row.hit}) {
      EXPECT_TRUE(*flag == "0" || *flag == "1") << *flag;
    }
    if (row.hit == "1") {
      EXPECT_TRUE(row.first == "1" || row.second == "1");
    }
    hits += row.hit == "1";
    firsts += row.first == "1";
  }
  // On a fresh start the hits panel counts exactly the logged feed events.
  const json report = json::parse(r.out);
  EXPECT_GT(hits, 0);
  EXPECT_EQ(report["hits"]["hit_count"]["value"], hits);
  EXPECT_EQ(report["hits"]["first"]["value"], firsts);
}

// A log holds every throw the run drew, in order, the queue fill's included (rows with no
// throw number, after the row of the throw that filled), and rows for a 216 Test's throws,
// which a replay of the log passes over: replayed with the same actions, a log gives the
// dump of the run that wrote it, from a file or a pipe; the throws drawn, as plain lines,
// give it too where no 216 Test is among the actions.
TEST(SimEndToEndTest, ALogReplaysAsTheRunThatWroteIt) {
  const std::vector<std::vector<std::string>> scripts = {
      {"random:6000", "216", "feed:1000", "reset", "random:2000"},
      {"216", "random:3000", "pop", "random:4000"},
      {"random:7000", "reset", "feed:500"},
  };
  for (const std::vector<std::string>& actions : scripts) {
    SCOPED_TRACE(actions[0] + " " + actions[1]);
    ScratchDir dir;
    std::vector<std::string> args = {
        "--seed", "3", "--log", dir.File("throws.csv"), "--dump", dir.File("run.dump")};
    args.insert(args.end(), actions.begin(), actions.end());
    ASSERT_EQ(RunSimBinary(args).status, 0);
    const std::string run = ReadFile(dir.File("run.dump"));
    const bool enumerates = std::find(actions.begin(), actions.end(), "216") != actions.end();
    std::string plain;
    for (const LogRow& row : ReadLog(dir.File("throws.csv"), true)) {
      plain += std::to_string(row.die1) + " " + std::to_string(row.die2) + " " +
               std::to_string(row.die3) + "\n";
    }
    const std::string lines = dir.Write("throws.txt", plain);
    for (const std::string& replay : {dir.File("throws.csv"), std::string("-"), lines}) {
      if (replay == lines && enumerates) continue;
      std::vector<std::string> again = {"--replay", replay, "--dump", dir.File("replay.dump")};
      again.insert(again.end(), actions.begin(), actions.end());
      const SimResult r = replay == "-" ? RunSimBinary(again, ReadFile(dir.File("throws.csv")))
                                        : RunSimBinary(again);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(ReadFile(dir.File("replay.dump")) == run) << replay;
    }
  }
}

TEST(SimEndToEndTest, TheLogOfARandomTestHasMapAndRangeNumbers) {
  ScratchDir dir;
  ASSERT_EQ(RunSimBinary({"--seed", "2", "--log", dir.File("r.csv"), "random:2000"}).status, 0);
  for (const LogRow& row : ReadLog(dir.File("r.csv"))) {
    // stoi throws on an empty field, so this also demands a map number, and below it a range
    // number, in every row of a random test.
    const int map = std::stoi(row.map_number);
    const int range = std::stoi(row.range_number);
    EXPECT_TRUE(map >= 1 && map <= 36) << map;
    // A throw with First or Second tallied is 37 or 38; any other keeps its map number.
    if (row.first == "1" || row.second == "1") {
      EXPECT_TRUE(range == 37 || range == 38) << range;
    } else {
      EXPECT_EQ(range, map);
    }
  }
}

TEST(SimEndToEndTest, TheJsonReportHoldsTheFiguresOfTheTextReport) {
  // A run prints its report either as text or as JSON, so the same seed and actions are run twice
  // to get both forms of the same figures.
  const SimResult text = RunSimBinary({"--seed", "9", "random:20000", "feed:1000", "random:5000"});
  const SimResult doc =
      RunSimBinary({"--seed", "9", "--json", "random:20000", "feed:1000", "random:5000"});
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_EQ(doc.status, 0) << doc.err;
  const json report = json::parse(doc.out);
  const std::vector<std::string> lines = Lines(text.out);
  // The line whose first column, `width` wide after the indent of two, reads `label`.
  const auto line_of = [&lines](const std::string& label, std::size_t width) {
    for (const std::string& line : lines) {
      // The whole column is cut out and stripped of its padding before it is compared, so a label
      // that is merely the start of a longer one does not match. A line shorter than the column is
      // taken as it is.
      std::string column = line.substr(0, 2 + width);
      while (!column.empty() && column.back() == ' ') column.pop_back();
      if (column == "  " + label) return line;
    }
    return std::string("missing: ") + label;
  };
  // Prints a JSON number the way the library writes it, so that counts can be compared as text.
  const auto number = [](const json& value) {
    std::ostringstream s;
    s << value;
    return s.str();
  };

  for (const json& row : report["scoreboard"]["rows"]) {
    const std::string line = line_of(row["name"].get<std::string>(), 14);
    std::istringstream fields(line.substr(16));
    std::string count, percent, payoff;
    // The fields are read as text to keep the percent sign for its own check. stod stops at the
    // sign, so "11.111%" reads as 11.111.
    fields >> count >> percent >> payoff;
    EXPECT_EQ(std::stoll(count), row["count"].get<long long>()) << line;
    if (!row["percent"].is_null()) {
      // Equality here means that the JSON holds the percentage rounded as the text shows it, not
      // the full quotient.
      EXPECT_DOUBLE_EQ(std::stod(percent), row["percent"].get<double>()) << line;
      EXPECT_EQ(percent.back(), '%');
    }
    if (!row["payoff"].is_null()) {
      EXPECT_DOUBLE_EQ(std::stod(payoff), row["payoff"].get<double>()) << line;
    }
  }
  for (const auto& [key, hit] : report["hits"].items()) {
    const std::string line = line_of(hit["label"].get<std::string>(), 22);
    // The value starts at column 24, behind the indent of 2 and the label of 22. An empty box may
    // end the line before that, and substr would throw on a start past the end.
    const std::string shown = line.size() > 24 ? line.substr(24) : "";
    EXPECT_EQ(shown, hit["text"].get<std::string>()) << key;
    if (hit["value"].is_null()) {
      EXPECT_EQ(shown, "") << key;
    } else if (hit["value"].is_boolean()) {
      // Only the first word is compared, so the text may say more after True or False.
      EXPECT_EQ(shown.rfind(hit["value"].get<bool>() ? "True" : "False", 0), 0u) << key;
    } else {
      EXPECT_DOUBLE_EQ(std::stod(shown), hit["value"].get<double>()) << key;
    }
  }
  // Leads from the section names of the JSON to the titles of the text report. at() throws for a
  // name not listed, so a new section needs its title here before this test can pass.
  const std::map<std::string, std::string> titles = {
      {"categories", "categories (last test)"},
      {"sub_categories", "sub-categories (last test)"},
      {"cells_216", "216 cells (all tests)"},
      {"map_numbers", "map numbers 1-36 (all tests)"},
      {"range_numbers", "range numbers 1-38 (all tests)"}};
  for (const json& fit : report["goodness_of_fit"]) {
    const std::string line = line_of(titles.at(fit["name"]), 32);
    // The titles hold blanks themselves, so the 34 characters of indent and title are cut off
    // before the rest is read field by field.
    std::istringstream fields(line.substr(34));
    std::string throws, statistic, df, p;
    fields >> throws >> statistic >> df >> p;
    EXPECT_EQ(throws, number(fit["throws"])) << line;
    char buffer[64];
    // Unlike the percentages, these figures are not rounded alike in both reports. The JSON value
    // is therefore printed in the format of the text, four decimals for the statistic and four
    // significant digits for the p-value, and compared as a string.
    std::snprintf(buffer, sizeof buffer, "%.4f", fit["statistic"].get<double>());
    EXPECT_EQ(statistic, buffer) << line;
    EXPECT_EQ(df, number(fit["df"])) << line;
    std::snprintf(buffer, sizeof buffer, "%.4g", fit["p_value"].get<double>());
    EXPECT_EQ(p, buffer) << line;
  }
  EXPECT_EQ(report["seed"], 9);
  EXPECT_EQ(report["scoreboard"]["throws"], 5000);
}

TEST(SimEndToEndTest, EveryKindOfRunWritesJsonThatTheSchemaTakes) {
  // RunSimBinary checks every JSON report against the schema; these runs reach the corners:
  // empty fits, boxes that hold no number, a replay that runs out, a bad piped line.
  ScratchDir dir;
  const std::string empty = dir.Write("empty", "# nothing\n");
  // The last entry has 5000 throws for the queue fill and 10 more, so random:20 stops halfway. The
  // second entry is used again below as runs[1], so an entry put before it would shift that index.
  const std::vector<std::vector<std::string>> runs = {
      {"--json", "--seed", "3", "216", "feed:300", "reset", "pop", "random:2000"},
      {"--json", "--seed", "4", "--queue-size", "abc", "--update-exponent", "3", "feed:50"},
      {"--json", "--replay", empty, "random:5"},
      {"--json", "--replay", dir.Write("short", ThrowLines(5010)), "random:20"},
  };
  for (const auto& args : runs) {
    const SimResult r = RunSimBinary(args);
    // Both statuses come with a full report: 0 from the seeded runs, 3 from the two replays that
    // are too short.
    EXPECT_TRUE(r.status == 0 || r.status == 3) << r.err;
    EXPECT_TRUE(json::accept(r.out)) << r.out;
  }
  const SimResult piped =
      RunSimBinary({"--json", "--replay", "-", "random:9"}, ThrowLines(5002) + "x\n");
  // The 5002 good lines cover the queue fill and two throws; the "x" is met as the third begins.
  // The report must then carry the fault as well.
  EXPECT_EQ(piped.status, 2);
  EXPECT_FALSE(json::parse(piped.out)["replay_fault"].is_null());

  // The empty run: nothing counted gives null statistics, not zeros, and empty boxes null.
  const json nothing = json::parse(RunSimBinary({"--json", "--replay", empty, "random:5"}).out);
  EXPECT_TRUE(Fit(nothing, "categories")["statistic"].is_null());
  EXPECT_TRUE(nothing["hits"]["mean_delta"]["value"].is_null());
  EXPECT_EQ(nothing["hits"]["mean_delta"]["text"], "");
  // The queue size is a setting, not something counted, so it has its number even when no throw
  // was made.
  EXPECT_EQ(nothing["hits"]["queue_size"]["value"], 335);
  // The queue size box shows the size the test took from "abc".
  const json typed = json::parse(RunSimBinary(runs[1]).out);
  EXPECT_EQ(typed["hits"]["queue_size"]["value"], 100);
  EXPECT_TRUE(typed["hits"]["tie_breaker"]["value"].is_boolean());
  EXPECT_EQ(typed["settings"]["update_each"], 10);
  EXPECT_EQ(typed["settings"]["update_each_text"], "Update each 10 rolls");
}

TEST(SimEndToEndTest, TheSchemaRefusesWhatDriftsFromIt) {
  // The check is only worth having if it fails: one document, spoiled one way at a time.
  const SimResult r = RunSimBinary({"--json", "--seed", "1", "random:100"});
  ASSERT_EQ(r.status, 0);
  const json good = json::parse(r.out);
  // Each copy is spoiled in one place only, so a copy that passes shows which kind of drift the
  // schema lets through: a wrong type, a missing key or one it does not know.
  std::vector<json> spoiled(5, good);
  spoiled[0]["hits"]["first"]["value"] = "7";  // a number as text
  spoiled[1]["settings"]["update_each"] = "Update each 100 rolls";
  spoiled[2].erase("schema");
  spoiled[3]["scoreboard"]["rows"][0]["percent"] = "06.000%";
  spoiled[4]["extra"] = 1;
  for (const json& doc : spoiled) {
    EXPECT_NE(testing::SchemaErrors(doc.dump()), "") << doc.dump();
  }
  // The untouched document must pass, or the refusals above could come from something all five
  // copies share.
  EXPECT_EQ(testing::SchemaErrors(good.dump()), "");
}

TEST(SimEndToEndTest, TheSummaryComesFirstAndFailOnActsOnItsVerdictsAfterEveryOutput) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* dice;  // the dice line's word
  };
  const Case cases[] = {
      {{"--seed", "1", "random:20000"}, 0, "normal"},
      {{"--seed", "1", "--fail-on", "unusual", "random:20000"}, 0, "normal"},
      {{"--seed", "1", "--loaded", "6=2", "random:20000"}, 0, "failed"},
      {{"--seed", "1", "--loaded", "6=2", "--fail-on", "failed", "random:20000"}, 4, "failed"},
      {{"--seed", "1", "--loaded", "6=2", "--fail-on", "suspicious", "--json", "random:20000"},
       4,
       "failed"},
      // Replications answer the same questions, from their summed counts.
      {{"--seed", "1", "--replications", "3", "--fail-on", "unusual", "random:20000"}, 0, "normal"},
      {{"--seed", "1", "--replications", "3", "--loaded", "6=2", "--fail-on", "failed",
        "random:20000"},
       4,
       "failed"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::vector<std::string> args = {"--dump", dir.File("dump"), "--report", dir.File("report")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const SimResult r = RunSimBinary(args);
    std::string what;
    for (const std::string& arg : c.args) what += arg + " ";
    EXPECT_EQ(r.status, c.status) << what << r.err;
    EXPECT_NE(ReadFile(dir.File("dump")).find("Vardello.Caption="), std::string::npos) << what;
    const std::string report = ReadFile(dir.File("report"));
    if (report.front() == '{') {
      const json doc = json::parse(report);
      EXPECT_EQ(testing::SchemaErrors(report), "");
      EXPECT_EQ(doc["summary"]["lines"][0]["key"], "dice");
      EXPECT_EQ(doc["summary"]["lines"][0]["word"], c.dice);
      EXPECT_EQ(doc["summary"]["worst"], "failed");
      continue;
    }
    ASSERT_EQ(report.rfind("Summary\n  Dice       ", 0), 0u) << report.substr(0, 200);
    EXPECT_EQ(report.substr(report.find("Dice") + 11, std::string_view(c.dice).size()), c.dice);
  }
  const SimResult bad = RunSimBinary({"--fail-on", "normal", "random:10"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--fail-on"), std::string::npos);
}

TEST(SimEndToEndTest, A216TestIsAnEnumerationNotAFit) {
  const SimResult r = RunSimBinary({"--json", "216"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json report = json::parse(r.out);
  EXPECT_TRUE(report["last_test_enumeration"].get<bool>());
  // Every cell once: the shares are exact, and nothing of it enters the random throws' tests.
  for (const json& fit : report["goodness_of_fit"]) EXPECT_EQ(fit["statistic"].get<double>(), 0.0);
  EXPECT_EQ(report["random_throws"]["counts"]["throws"], 0);
  for (const json& f : report["random_throws"]["tests_of_fit"]) {
    EXPECT_FALSE(f["tested"].get<bool>()) << f["name"];
  }
  const SimResult text = RunSimBinary({"216"});
  EXPECT_NE(text.out.find("the last test was a 216 Test: an enumeration"), std::string::npos);
  EXPECT_NE(text.out.find("Random throws: 0 throws (no random test was run)"), std::string::npos);
}

TEST(SimEndToEndTest, HelpListsEveryOptionAndActionAndBadArgumentsGiveTwo) {
  const SimResult help = RunSimBinary({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word :
       {"--seed", "--replay", "--queue-size", "--update-exponent", "--log", "--dump", "--json",
        "--progress", "--no-progress", "--version", "--loaded", "--checkpoints", "random[:N]",
        "216", "feed[:N]", "reset", "pop"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  const SimResult bad = RunSimBinary({"random:0"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("random:0"), std::string::npos);
}

TEST(SimEndToEndTest, TheRoadOfTheThrowsIsNamedOnAskingAndTheLogKeepsTheFastOne) {
  // VARDELLO_ROAD names the road of every test on standard error; "watched" also takes it.
  struct Case {
    const char* road;
    std::vector<std::string> options;
    const char* line;
    bool fast;  // most throws made on the fast road, or none
  };
  const std::vector<Case> cases = {
      {"show", {}, "test 1 (random:30000) takes the fast road", true},
      {"show", {"--progress"}, "test 1 (random:30000) takes the fast road", true},
      {"show", {"--log", "/dev/null"}, "test 1 (random:30000) takes the fast road", true},
      {"watched", {}, "takes the watched road: the watched road was asked for", false},
  };
  std::string first_report;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + " " + (c.options.empty() ? "" : c.options[0]));
    std::vector<std::string> args = {"--seed", "5"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("random:30000");
    setenv("VARDELLO_ROAD", c.road, 1);
    const SimResult r = RunSimBinary(args);
    unsetenv("VARDELLO_ROAD");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    // The throws of the test as they were made: only the last ten, the refresh points and
    // the like one at a time on the fast road.
    const std::size_t made = r.err.find("test 1 made ");
    ASSERT_NE(made, std::string::npos) << r.err;
    const long long fast = std::atoll(r.err.c_str() + made + 12);
    if (c.fast) {
      EXPECT_GT(fast, 29000) << r.err;
    } else {
      EXPECT_EQ(fast, 0) << r.err;
    }
    // Whatever the road, the same report.
    if (first_report.empty()) first_report = r.out;
    EXPECT_EQ(r.out, first_report);
  }
}

TEST(SimEndToEndTest, NoProgressLineWhenStandardErrorIsNoTerminal) {
  // RunSimBinary captures standard error, which is why it is no terminal here. --no-progress is
  // not given, so the program has to keep quiet of its own accord.
  const SimResult r = RunSimBinary({"--seed", "1", "random:20000"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace vardello

namespace vardello {
namespace {

using nlohmann::json;
using testing::RunSimBinary;
using testing::SimResult;

// Checkpoints at every doubling of the random throws, across tests and only of random ones;
// each with every test, and a verdict per test across them.
TEST(SimEndToEndTest, CheckpointsFollowTheRandomThrowsAtEveryDoubling) {
  const SimResult r = RunSimBinary({"--seed", "2", "--json", "--checkpoints", "--loaded", "6=1.5",
                                    "random:3000", "216", "random:2000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json report = json::parse(r.out);
  EXPECT_EQ(report["loaded"]["face_weights"], json::parse("[1, 1, 1, 1, 1, 1.5]"));
  EXPECT_EQ(report["random_throws"]["counts"]["throws"], 5000);
  std::vector<long long> at;
  for (const json& c : report["checkpoints"]["checkpoints"]) {
    at.push_back(c["throws"].get<long long>());
    EXPECT_EQ(c["tests_of_fit"].size(), report["random_throws"]["tests_of_fit"].size());
  }
  EXPECT_EQ(at, (std::vector<long long>{1024, 2048, 4096}));
  // Face 6 at 1.5 is plain by 4096 throws in the cells of the dice.
  for (const json& family : report["checkpoints"]["families"]) {
    if (family["name"] == "cells_216") {
      EXPECT_EQ(family["verdict"], "failed");
    }
  }
  const SimResult text = RunSimBinary({"--seed", "3", "--checkpoints", "random:2048"});
  EXPECT_NE(text.out.find("Checkpoints (every doubling of the random throws)"), std::string::npos);
  EXPECT_NE(text.out.find("Verdict across the checkpoints"), std::string::npos);
  const SimResult none = RunSimBinary({"--seed", "3", "--json", "random:2048"});
  EXPECT_TRUE(json::parse(none.out)["checkpoints"].is_null());
  EXPECT_EQ(RunSimBinary({"--loaded", "7=1", "random:10"}).status, 2);
}

}  // namespace
}  // namespace vardello
