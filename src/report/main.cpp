// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vardello-report RESULTS.json [-o report.html]: the HTML report of a results file.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/whole_file.h"
#include "report/html.h"
#include "report/results_reader.h"

#ifndef VARDELLO_VERSION
#define VARDELLO_VERSION "unknown"
#endif

namespace {

constexpr int kExitFailed = 1;        // the report could not be written
constexpr int kExitBadArguments = 2;  // bad arguments, or the results file cannot be read

int Fail(int status, const QString& message) {
  std::fprintf(stderr, "vardello-report: %s\n", message.toLocal8Bit().constData());
  return status;
}

// Qt says on every start without a session that it picks a runtime folder of its own; the
// report needs none, and a tool's standard error is for what went wrong.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

// When the page is made, in UTC to the minute; SOURCE_DATE_EPOCH, where set, stands for now,
// so that a page can be made again to the byte.
std::string MadeWhen() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != 0) {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (end != nullptr && *end == 0) now = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  if (gmtime_r(&now, &utc) == nullptr) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
  return text;
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  // The charts are drawn offscreen: the report never needs a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  QApplication application(argc, argv);
  QApplication::setApplicationName("vardello-report");
  QApplication::setApplicationVersion(VARDELLO_VERSION);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Writes the HTML report of a results file of vardello-sim --json: the settings, the "
      "command that repeats the run, the tables and the charts, in one self-contained page.\n"
      "Exit status: 0 written, 1 the report could not be written, 2 bad arguments or a "
      "results file that cannot be read.\n"
      "Without -o, or with -o -, the page goes to standard output.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("RESULTS", "The results file ('-': standard input).");
  const QCommandLineOption output(
      {"o", "output"}, "Write the report to FILE ('-' or no -o: standard output).", "FILE");
  parser.addOption(output);
  // What the page names as its results file, when the file read is a stand-in for it (the
  // temporary copy of vardello-sim --html).
  QCommandLineOption results_name("results-name", "Name the results NAME on the page.", "NAME");
  results_name.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(results_name);
  if (!parser.parse(QApplication::arguments())) {
    return Fail(kExitBadArguments, parser.errorText());
  }
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();
  const QStringList inputs = parser.positionalArguments();
  if (inputs.size() != 1) return Fail(kExitBadArguments, "give one results file");
  if (parser.isSet(output) && parser.value(output).isEmpty()) {
    return Fail(kExitBadArguments, "-o: the file name is empty");
  }
  const QString target = parser.isSet(output) ? parser.value(output) : QString("-");
  const bool to_standard_output = target == "-";

  const QString input = inputs.front();
  // A report written over its own results file would leave neither.
  std::error_code same_error;
  if (input != "-" && !to_standard_output &&
      std::filesystem::equivalent(QFile::encodeName(input).toStdString(),
                                  QFile::encodeName(target).toStdString(), same_error)) {
    return Fail(kExitBadArguments, "-o " + target + " names the results file " + input +
                                       ": the report would overwrite it");
  }

  std::string text;
  if (input == "-") {
    // Read no further than one byte past the most the reader takes.
    std::vector<char> buffer(vardello::kMostResultsBytes + 1);
    std::cin.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (std::cin.bad()) return Fail(kExitBadArguments, "-: cannot read standard input");
    text.assign(buffer.data(), static_cast<std::size_t>(std::cin.gcount()));
  } else {
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
      return Fail(kExitBadArguments, input + ": " + file.errorString());
    }
    const QByteArray bytes = file.read(static_cast<qint64>(vardello::kMostResultsBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
      return Fail(kExitBadArguments, input + ": " + file.errorString());
    }
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  vardello::Results results;
  std::string error;
  if (!vardello::ReadResults(text, results, error)) {
    return Fail(kExitBadArguments, input + ": " + QString::fromStdString(error));
  }

  vardello::PageOrigin origin;
  origin.when = MadeWhen();
  origin.host = HostName();
  origin.results_file =
      parser.isSet(results_name)
          ? parser.value(results_name).toStdString()
          : (input == "-" ? std::string("standard input") : QFile::encodeName(input).toStdString());
  const std::string page = vardello::ReportHtmlOf(results, origin);
  if (to_standard_output) {
    std::cout << page << std::flush;
    if (!std::cout) return Fail(kExitFailed, "standard output: cannot write the report");
    return 0;
  }
  // Through a temporary file beside the report: a failed write leaves what was there, and a
  // device or a pipe named as the report takes it in place instead of being replaced.
  if (!vardello::WriteWhole(QFile::encodeName(target).toStdString(), page, error)) {
    return Fail(kExitFailed, target + ": " + QString::fromStdString(error));
  }
  return 0;
}
