// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/sim_command.h"
#include "evidence/fair_reference.h"
#include "format_inputs.h"
#include "report/html.h"
#include "report/results_reader.h"

namespace vardello {
namespace {

// The runner's results of a small seeded run, as vardello-sim --json writes them.
std::string RunnerJson(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"vardello-sim", "--no-progress", "--json"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunSim(static_cast<int>(argv.size()), argv.data(), SimStreams{in, out, err}), 0)
      << err.str();
  return out.str();
}

// A whole number as the page shows a count: more than four digits are grouped by thousands.
std::string AsCount(std::string digits) {
  if (digits.size() <= 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return digits;
  }
  for (std::size_t at = digits.size() - 3; at > 0; at -= std::min<std::size_t>(at, 3)) {
    digits.insert(at, ",");
    if (at <= 3) break;
  }
  return digits;
}

// The page holds the settings, the command that repeats the run, the tables with the run's
// figures, and the five charts inline; nothing that runs or is fetched.
TEST(ReportTest, ThePageHoldsTheRunsFiguresAndItsCharts) {
  const std::string text = RunnerJson({"--seed", "11", "random:20000"});
  const nlohmann::json doc = nlohmann::json::parse(text);
  Results results;
  std::string error;
  ASSERT_TRUE(ReadResults(text, results, error)) << error;
  EXPECT_TRUE(results.has_counts);
  const std::string page = ReportHtmlOf(results);

  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org"));  // only SVG namespaces
  EXPECT_NE(page.find("<code>vardello-sim --seed 11 random:20000</code>"), std::string::npos);
  for (const auto& row : doc["scoreboard"]["rows"]) {
    const std::string cells = "<td>" + row["name"].get<std::string>() +
                              "</td><td class=\"number\">" + AsCount(row["count"].dump()) + "</td>";
    EXPECT_NE(page.find(cells), std::string::npos) << cells;
  }
  for (const auto& [key, box] : doc["hits"].items()) {
    EXPECT_NE(page.find(">" + AsCount(box["text"].get<std::string>()) + "</td>"), std::string::npos)
        << key;
  }
  std::size_t charts = 0;
  for (const ChartKind kind : kAllCharts) {
    const std::string figure =
        "<figure id=\"chart-" + ChartFileName(kind).toStdString() + "\">\n<svg";
    charts += page.find(figure) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(charts, kAllCharts.size());
  // The charts draw the file's counts.
  EXPECT_EQ(results.charts.range_numbers,
            doc["counts"]["range_numbers"].get<std::vector<std::int64_t>>());
  EXPECT_EQ(results.charts.cells_216, doc["counts"]["cells_216"].get<std::vector<std::int64_t>>());
}

// The charts' statistics are the file's: the range shares' error bars are the standard
// errors of the random throws' range numbers, the gaps stand against the fair-dice law of the
// queue size (or independent hits where it has none), and the p-value chart follows every
// test at every checkpoint of the file (at the end of the run without --checkpoints). Where
// the batch means do not describe the charted throws, there are no bars and the legend says
// why.
TEST(ReportTest, TheChartsTakeTheRunsStatistics) {
  const struct {
    std::vector<std::string> arguments;
    bool fair_law;
    const char* no_errors;  // nullptr: error bars
  } cases[] = {
      {{"--seed", "11", "--checkpoints", "random:20000"}, true, nullptr},
      {{"--seed", "11", "--queue-size", "100", "random:20000"}, false, nullptr},
      {{"--seed", "11", "random:20000", "216"}, true, "(a 216 Test)"},
      {{"--seed", "11", "random:300"}, true, "fewer than two batches"},
  };
  for (const auto& c : cases) {
    const std::string text = RunnerJson(c.arguments);
    SCOPED_TRACE(c.arguments.back() + " " + c.arguments[2]);
    const nlohmann::json doc = nlohmann::json::parse(text);
    const nlohmann::json& random_throws = doc["random_throws"];
    Results results;
    std::string error;
    ASSERT_TRUE(ReadResults(text, results, error)) << error;
    const ChartInput& charts = results.charts;

    if (c.no_errors == nullptr) {
      ASSERT_EQ(charts.range_errors.size(), 38u);
      for (std::size_t i = 0; i < 38; ++i) {
        EXPECT_EQ(charts.range_errors[i],
                  random_throws["range_numbers"][i]["standard_error"].get<double>());
      }
      EXPECT_GT(charts.range_errors[36], 0);
    } else {
      EXPECT_TRUE(charts.range_errors.empty());
      EXPECT_NE(charts.range_errors_note.find(c.no_errors), std::string::npos)
          << charts.range_errors_note;
    }

    if (c.fair_law) {
      const FairReference* fair = ShippedFairReference(335);
      ASSERT_NE(fair, nullptr);
      ASSERT_EQ(charts.gap_classes.size(), std::size_t{kGapClassCount});
      EXPECT_TRUE(charts.gap_reference.empty());
      RangeCounts charted;
      for (std::size_t i = 0; i < charted.gaps.size(); ++i) charted.gaps[i] = charts.gaps[i];
      for (int k = 0; k < kGapClassCount; ++k) {
        const GapClassRow& row = charts.gap_classes[static_cast<std::size_t>(k)];
        EXPECT_EQ(row.gaps, GapClassName(k));
        EXPECT_EQ(row.count, GapClassCount(charted, k));
        EXPECT_EQ(row.reference, fair->gap_classes[static_cast<std::size_t>(k)].value);
        EXPECT_EQ(row.reference_error,
                  fair->gap_classes[static_cast<std::size_t>(k)].standard_error);
        const double batch_error =
            random_throws["gap_classes"][static_cast<std::size_t>(k)]["standard_error"];
        EXPECT_EQ(row.standard_error, c.no_errors == nullptr ? batch_error : 0.0);
      }
    } else {
      EXPECT_TRUE(charts.gap_classes.empty());
      EXPECT_EQ(charts.gap_reference.size(), 65u);
      EXPECT_EQ(charts.gap_reference_name, "independent hits at the run's hit rate");
    }

    // One point per checkpoint of the file, or the end of the run; a line per test.
    std::vector<std::pair<std::int64_t, nlohmann::json>> points;
    if (doc["checkpoints"].is_object()) {
      for (const auto& point : doc["checkpoints"]["checkpoints"]) {
        points.emplace_back(point["throws"].get<std::int64_t>(), point["tests_of_fit"]);
      }
      EXPECT_EQ(points.size(), 5u);  // 2^10 to 2^14
    } else {
      points.emplace_back(random_throws["counts"]["throws"].get<std::int64_t>(),
                          random_throws["tests_of_fit"]);
    }
    ASSERT_EQ(charts.checkpoints.size(), points.size());
    ASSERT_EQ(charts.fit_names.size(), points.back().second.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(charts.checkpoints[i].throws, points[i].first);
      const nlohmann::json& tests = points[i].second;
      for (std::size_t t = 0; t < tests.size(); ++t) {
        EXPECT_EQ(charts.fit_names[t], FitLegendName(tests[t]["name"].get<std::string>()));
        const double p = charts.checkpoints[i].p_values[t];
        if (tests[t]["tested"].get<bool>()) {
          EXPECT_EQ(p, tests[t]["p_value"].get<double>());
        } else {
          EXPECT_TRUE(std::isnan(p));
        }
      }
    }
  }
}

// Texts from outside (a replay file's name, the words of the command) reach the page escaped.
TEST(ReportTest, TextsFromTheFileAreEscaped) {
  const std::string name = "<script>alert('x')</script> & \"y\".txt";
  nlohmann::json doc = {{"schema", kResultsSchema},
                        {"program", "vardello-sim"},
                        {"replay", {{"file", name}, {"throws_read", 1}, {"throws_in_file", 1}}},
                        {"command", {"vardello-sim", "--replay", name, "random:5"}}};
  Results results;
  std::string error;
  ASSERT_TRUE(ReadResults(doc.dump(), results, error));
  const std::string page = ReportHtmlOf(results);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;y&quot;.txt"),
            std::string::npos);
  EXPECT_NE(page.find("holds no counts"), std::string::npos);
}

TEST(ReportTest, ShellCommandQuotesWhatAShellWouldReadOtherwise) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"vardello-sim", "--seed", "1", "random:100"}, "vardello-sim --seed 1 random:100"},
      {{"vardello-sim", "--replay", "my throws.txt"}, "vardello-sim --replay 'my throws.txt'"},
      {{"a", "it's"}, "a 'it'\\''s'"},
      {{"a", ""}, "a ''"},
      {{"a", "$(rm -rf x);`y`"}, "a '$(rm -rf x);`y`'"},
  };
  for (const auto& [words, line] : cases) EXPECT_EQ(ShellCommand(words), line);
}

TEST(ReportTest, TextThatIsNoResultsFileIsRefused) {
  // Other JSON objects too, and a replications' report without its sums and summary: they
  // would make an empty page.
  for (const std::string text :
       {"", "not json", "[1, 2]", "{\"a\": ", "{}", "{\"schema\": 2}",
        "{\"schema\": \"vardello-sim-replications/1\", \"program\": \"vardello-sim\"}"}) {
    Results results;
    std::string error;
    EXPECT_FALSE(ReadResults(text, results, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

// A results file that parses but holds what no run writes is refused with the field named,
// before any page is made; text with control characters is shown with them escaped.
TEST(ReportTest, AResultsFileWithValuesNoRunWritesIsRefused) {
  const nlohmann::json run =
      nlohmann::json::parse(RunnerJson({"--seed", "3", "--checkpoints", "random:20000"}));
  ASSERT_GE(run["checkpoints"]["checkpoints"].size(), 2u);
  struct Case {
    const char* says;
    std::function<void(nlohmann::json&)> change;
  };
  const Case cases[] = {
      {"counts.range_numbers",
       [](nlohmann::json& d) { d["counts"]["range_numbers"][0] = INT64_MAX; }},
      {"counts.cells_216", [](nlohmann::json& d) { d["counts"]["cells_216"][3] = -1; }},
      {"counts.gaps", [](nlohmann::json& d) { d["counts"]["gaps"][0] = 1.5; }},
      {"checkpoints",
       [](nlohmann::json& d) {
         nlohmann::json& list = d["checkpoints"]["checkpoints"];
         while (list.size() <= 64) list.push_back(list[0]);
       }},
      {"checkpoints.throws",
       [](nlohmann::json& d) { d["checkpoints"]["checkpoints"][0]["throws"] = UINT64_MAX; }},
      {"p_value",
       [](nlohmann::json& d) {
         for (auto& test : d["random_throws"]["tests_of_fit"]) test["p_value"] = 3.5;
         for (auto& c : d["checkpoints"]["checkpoints"]) {
           for (auto& test : c["tests_of_fit"]) test["p_value"] = -1;
         }
       }},
      {"standard_error",
       [](nlohmann::json& d) { d["random_throws"]["range_numbers"][0]["standard_error"] = 7; }},
      {"batches", [](nlohmann::json& d) { d["random_throws"]["batches"]["count"] = INT64_MAX; }},
      {"bytes", [](nlohmann::json& d) { d["padding"] = std::string(kMostResultsBytes, ' '); }},
  };
  for (const Case& c : cases) {
    nlohmann::json doc = run;
    c.change(doc);
    Results results;
    std::string error;
    EXPECT_FALSE(ReadResults(doc.dump(), results, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.says << ": " << error;
  }

  nlohmann::json marked = run;
  const std::string name = std::string("a\0b\ac\x1b[31md\x7f.txt", 16);
  marked["replay"] = {{"file", name}, {"throws_read", 1}, {"throws_in_file", 1}};
  marked["command"] = {"vardello-sim", "--replay", name, "random:5"};
  Results results;
  std::string error;
  ASSERT_TRUE(ReadResults(marked.dump(), results, error)) << error;
  const std::string page = ReportHtmlOf(results);
  for (const char c : {'\0', '\a', '\x1b', '\x7f'}) {
    EXPECT_EQ(page.find(c), std::string::npos) << static_cast<int>(c);
  }
  EXPECT_NE(page.find("a\\u0000b\\u0007c\\u001b[31md\\u007f.txt"), std::string::npos);
  EXPECT_NE(page.find("$&#39;a\\x00b\\x07c\\x1b[31md\\x7f.txt&#39;"), std::string::npos);
}

// The short form of scripts/fuzz-results: some hundred changes of a real results file, each
// read and made into a page or refused with a reason.
TEST(ReportTest, ChangedResultsFilesAreReadOrRefused) {
  const std::string run = RunnerJson({"--seed", "5", "--checkpoints", "random:3000"});
  std::mt19937_64 random(28);
  for (int i = 0; i < 150; ++i) fuzz::ResultsInput(fuzz::Mutated(run, random));
}

int ExitStatusOf(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's statuses: 0 written; 2 bad arguments or a results file it cannot read; 1 a
// report it cannot write, which leaves the file that was there as it was.
TEST(ReportTest, TheProgramSaysWhatWentWrongByItsStatus) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string results = folder + "/results.json";
  {
    QFile file(QString::fromStdString(results));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(RunnerJson({"--seed", "2", "random:1000"})));
  }
  const std::string program = std::string(VARDELLO_REPORT) + " ";
  const std::string quiet = " 2>/dev/null";
  EXPECT_EQ(ExitStatusOf(program + results + " -o " + folder + "/report.html" + quiet), 0);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "/report.html")));
  EXPECT_EQ(ExitStatusOf(program + results + " -o ''" + quiet), 2);
  EXPECT_EQ(ExitStatusOf(program + folder + "/missing.json -o " + folder + "/x.html" + quiet), 2);
  EXPECT_EQ(ExitStatusOf(program + folder + "/report.html -o " + folder + "/x.html" + quiet), 2);
  EXPECT_EQ(ExitStatusOf(program + results + " -o " + folder + "/no/such/folder/r.html" + quiet),
            1);

  EXPECT_EQ(ExitStatusOf(program + results + " -o " + folder + quiet), 1);  // a folder is no file

  // A report over its own results, by name or through a link, is refused; the results stay.
  const std::string link = folder + "/latest.json";
  ASSERT_TRUE(QFile::link(QString::fromStdString(results), QString::fromStdString(link)));
  for (const std::string& same : {results, link}) {
    EXPECT_EQ(ExitStatusOf(program + results + " -o " + same + quiet), 2) << same;
    QFile kept_results(QString::fromStdString(results));
    ASSERT_TRUE(kept_results.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept_results.read(1), QByteArray("{")) << same;
  }

  // A report that cannot replace the old one leaves it whole: the folder is read-only (which
  // binds only those who are not root).
  const std::string kept = folder + "/kept";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(kept)));
  {
    QFile old(QString::fromStdString(kept + "/report.html"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old report");
  }
  QFile::setPermissions(QString::fromStdString(kept), QFile::ReadOwner | QFile::ExeOwner);
  if (QFileInfo(QString::fromStdString(kept)).isWritable()) return;
  EXPECT_EQ(ExitStatusOf(program + results + " -o " + kept + "/report.html" + quiet), 1);
  QFile old(QString::fromStdString(kept + "/report.html"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("old report"));
}

// vardello-sim --html runs the report program on its own results: the page is the one
// vardello-report writes from vardello-sim --json, and a page it cannot write is status 1.
TEST(ReportTest, TheRunnerWritesTheSamePageThroughTheReportProgram) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  // The runner's temporary results file goes into the test's folder, to be seen removed.
  // The page names its results file and the minute it was made: the same in both.
  const std::string when = "SOURCE_DATE_EPOCH=1800000000 ";
  const std::string sim =
      when + "TMPDIR=" + folder + " " + std::string(VARDELLO_SIM) + " --no-progress --seed 9 ";
  ASSERT_EQ(ExitStatusOf(sim + "--json --report " + folder + "/r.json --html " + folder +
                         "/a.html random:3000 >/dev/null 2>&1"),
            0);
  ASSERT_EQ(ExitStatusOf(when + std::string(VARDELLO_REPORT) + " " + folder + "/r.json -o " +
                         folder + "/b.html"),
            0);
  QFile a(QString::fromStdString(folder + "/a.html"));
  QFile b(QString::fromStdString(folder + "/b.html"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  EXPECT_EQ(
      ExitStatusOf(sim + "--html " + folder + "/no/such/folder/a.html random:30 >/dev/null 2>&1"),
      1);
  // No temporary results file is left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);

  // '-' is standard output, for the runner's page and for the report program's, and the
  // report program writes there without -o.
  const std::string first = folder + "/first.html";
  ASSERT_EQ(ExitStatusOf(sim + "--json --report " + folder + "/r.json --html - random:3000 >" +
                         first + " 2>/dev/null"),
            0);
  for (const std::string& to : {std::string(" -o - >"), std::string(" >")}) {
    const std::string second = folder + "/second.html";
    ASSERT_EQ(
        ExitStatusOf(when + std::string(VARDELLO_REPORT) + " " + folder + "/r.json" + to + second),
        0)
        << to;
    QFile one(QString::fromStdString(first));
    QFile two(QString::fromStdString(second));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
    const QByteArray page = one.readAll();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>"));
    EXPECT_EQ(page, two.readAll()) << to;
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder + "/-")));
}

// Replications have their page too, from a run of them and from merged array jobs alike:
// the summary first, the same in both, and the summed counts' charts.
TEST(ReportTest, ReplicationsAndTheirMergeWriteAPageWithTheSummaryFirst) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string sim = std::string(VARDELLO_SIM) + " --no-progress --seed 4 ";
  ASSERT_EQ(ExitStatusOf(sim + "--replications 4 --json --report " + folder + "/r.json --html " +
                         folder + "/run.html random:3000 2>/dev/null"),
            0);
  ASSERT_EQ(ExitStatusOf(sim + "--replication-range 1-2 --json --report " + folder +
                         "/a.json random:3000 2>/dev/null"),
            0);
  ASSERT_EQ(ExitStatusOf(sim + "--replication-range 3-4 --json --report " + folder +
                         "/b.json random:3000 2>/dev/null"),
            0);
  ASSERT_EQ(ExitStatusOf(std::string(VARDELLO_SIM) + " merge --html " + folder + "/merged.html " +
                         folder + "/a.json " + folder + "/b.json >/dev/null"),
            0);
  QFile results(QString::fromStdString(folder + "/r.json"));
  ASSERT_TRUE(results.open(QIODevice::ReadOnly));
  const nlohmann::json doc = nlohmann::json::parse(results.readAll().toStdString());
  for (const char* name : {"/run.html", "/merged.html"}) {
    QFile file(QString::fromStdString(folder + name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const std::string page = file.readAll().toStdString();
    const std::size_t summary = page.find("<section id=\"summary\">");
    ASSERT_NE(summary, std::string::npos) << name;
    EXPECT_EQ(page.find("<section"), summary) << name;
    for (const auto& line : doc["summary"]["lines"]) {
      const std::string row = "<tr id=\"summary-" + line["key"].get<std::string>() + "\">";
      const std::size_t at = page.find(row);
      ASSERT_NE(at, std::string::npos) << name << " " << row;
      EXPECT_NE(page.find(">" + line["word"].get<std::string>() + "</td>", at), std::string::npos)
          << name << " " << row;
    }
    EXPECT_NE(page.find("<figure id=\"chart-range-shares\">"), std::string::npos) << name;
    EXPECT_NE(page.find("--replications 4 random:3000"), std::string::npos) << name;
    // Each test of the summed counts once, in the table that gives its verdict.
    EXPECT_NE(page.find("<table id=\"random-fits\">"), std::string::npos) << name;
    EXPECT_EQ(page.find("<table id=\"fits\">"), std::string::npos) << name;
  }
}

// The charts of replications take their error bars and the gaps' fair-dice law from the
// spread between the replications, and the p-value chart shows each test of the summed
// counts; a replications' file written before its tests of the random throws still reads,
// with no error bars.
TEST(ReportTest, TheChartsOfReplicationsHaveTheirErrorsFromTheReplications) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/r.json";
  ASSERT_EQ(ExitStatusOf(std::string(VARDELLO_SIM) + " --no-progress --seed 4 --replications 4 " +
                         "--json --report " + path + " random:3000 2>/dev/null"),
            0);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  nlohmann::json doc = nlohmann::json::parse(file.readAll().toStdString());
  Results results;
  std::string error;
  ASSERT_TRUE(ReadResults(doc.dump(), results, error)) << error;
  const ChartInput& charts = results.charts;
  EXPECT_EQ(charts.errors_from, "replications");
  ASSERT_EQ(charts.range_errors.size(), 38u);
  EXPECT_GT(charts.range_errors[36], 0);
  ASSERT_EQ(charts.gap_classes.size(), static_cast<std::size_t>(kGapClassCount));
  EXPECT_GT(charts.gap_classes[0].reference, 0);
  ASSERT_EQ(charts.checkpoints.size(), 1u);
  EXPECT_EQ(charts.checkpoints[0].throws, 12000);

  doc.erase("random_throws");
  ASSERT_TRUE(ReadResults(doc.dump(), results, error)) << error;
  // Without its tests of the random throws, the file's fits of the sums are its only tests.
  EXPECT_TRUE(std::any_of(results.tables.begin(), results.tables.end(),
                          [](const ReportTable& table) { return table.id == "fits"; }));
  EXPECT_TRUE(results.charts.range_errors.empty());
  EXPECT_NE(results.charts.range_errors_note, "");
  EXPECT_TRUE(results.charts.checkpoints.empty());
}

}  // namespace
}  // namespace vardello
