// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/runner.h"
#include "report/html.h"
#include "report/results.h"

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
                              "</td><td class=\"number\">" + row["count"].dump() + "</td>";
    EXPECT_NE(page.find(cells), std::string::npos) << cells;
  }
  for (const auto& [key, box] : doc["hits"].items()) {
    EXPECT_NE(page.find(">" + box["text"].get<std::string>() + "</td>"), std::string::npos) << key;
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

// Texts from outside (a replay file's name, the words of the command) reach the page escaped.
TEST(ReportTest, TextsFromTheFileAreEscaped) {
  const std::string name = "<script>alert('x')</script> & \"y\".txt";
  nlohmann::json doc = {{"program", "vardello-sim"},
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
  for (const std::string text : {"", "not json", "[1, 2]", "{\"a\": "}) {
    Results results;
    std::string error;
    EXPECT_FALSE(ReadResults(text, results, error)) << text;
    EXPECT_FALSE(error.empty());
  }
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
  EXPECT_EQ(ExitStatusOf(program + results + quiet), 2);
  EXPECT_EQ(ExitStatusOf(program + folder + "/missing.json -o " + folder + "/x.html" + quiet), 2);
  EXPECT_EQ(ExitStatusOf(program + folder + "/report.html -o " + folder + "/x.html" + quiet), 2);
  EXPECT_EQ(ExitStatusOf(program + results + " -o " + folder + "/no/such/folder/r.html" + quiet),
            1);

  EXPECT_EQ(ExitStatusOf(program + results + " -o " + folder + quiet), 1);  // a folder is no file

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
  const std::string sim =
      "TMPDIR=" + folder + " " + std::string(VARDELLO_SIM) + " --no-progress --seed 9 ";
  ASSERT_EQ(ExitStatusOf(sim + "--html " + folder + "/a.html random:3000 >/dev/null 2>&1"), 0);
  ASSERT_EQ(ExitStatusOf(sim + "--json random:3000 >" + folder + "/r.json"), 0);
  ASSERT_EQ(ExitStatusOf(std::string(VARDELLO_REPORT) + " " + folder + "/r.json -o " + folder +
                         "/b.html"),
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
}

}  // namespace
}  // namespace vardello
