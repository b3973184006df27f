// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/replications.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "batch/replication_report.h"
#include "batch/replication_run.h"
#include "batch/run_replications.h"
#include "cli/checkpoint_pacing.h"
#include "cli/csv_log.h"
#include "cli/html_report.h"
#include "cli/outputs.h"
#include "cli/progress.h"
#include "cli/signals.h"
#include "core/whole_file.h"
#include "session/session.h"

namespace vardello {

namespace {

// One replication of a run of many, with its log when it keeps one: a bad action or a log
// that cannot be opened ends it before it starts, with the reason in its messages.
ReplicationResult RunReplication(const ReplicationSetup& setup,
                                 const std::optional<std::string>& log_path,
                                 std::int64_t replication, bool keep_dump,
                                 ReplicationControl& control) {
  std::ostringstream messages;
  ReplicationResult result;
  const auto ended = [&](ReplicationResult&& ran) {
    ran.replication = replication;
    ran.messages = messages.str();
    return std::move(ran);
  };
  if (std::optional<std::string> fault = BadControlAction(setup.actions)) {
    messages << "vardello-sim: " << *fault << '\n';
    result.status = kExitBadArguments;
    return ended(std::move(result));
  }
  CsvLog log;
  std::string error;
  if (log_path && !log.Open(*log_path, error)) {
    messages << "vardello-sim: " << error << '\n';
    result.status = kExitFailed;
    return ended(std::move(result));
  }
  ReplicationRun run(setup, replication, control, messages);
  std::optional<ThrowLogger> logger;
  if (log.IsOpen()) {
    Session& session = run.Of();
    logger.emplace(
        session.Program(), log, [&session] { return session.Test(); },
        [&log, &run] { run.OutputFailed(log.Error()); });
    session.on_test_begin = [&logger] { logger->BeginTest(); };
  }
  result = run.Run(keep_dump);
  if (!log.Close(error)) {
    messages << "vardello-sim: " << error << '\n';
    result.status = kExitFailed;
    result.finished = false;
  }
  return ended(std::move(result));
}

// Throws one replication counts, from its actions.
double ThrowsPerReplication(const SimOptions& options) {
  double throws = 0;
  for (const Action& action : options.actions) {
    if (action.kind == ActionKind::Sequence216) {
      throws += 216;
    } else if (action.IsTest()) {
      throws += action.count;
    }
  }
  return throws;
}

bool CheckFolder(const char* option, const std::string& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = std::string(option) + ": " + folder + " is not a folder";
    return false;
  }
  return true;
}

bool CheckWritable(const std::string& path, std::string& error) {
  if (path == "-") return true;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory, the dump cannot be written there";
    return false;
  }
  const bool existed = std::filesystem::exists(path, ec);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) {
    error = path + ": cannot write the dump: " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  if (!existed) std::filesystem::remove(path, ec);
  return true;
}

}  // namespace

std::string ReplicationFile(const std::string& folder, std::int64_t replication,
                            const char* extension) {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "replication-%06lld.%s",
                static_cast<long long>(replication), extension);
  return (std::filesystem::path(folder) / name.data()).string();
}

namespace {

// Every output of a run of replications is checked before anything runs, so that a long run
// does not end in a path it cannot write: false, with `error` set, when one cannot be written
// or names another. `report_program` is vardello-report, found for --html.
bool CheckReplicatedOutputs(const SimOptions& options, std::optional<std::string>& report_program,
                            std::string& error) {
  bool ready = true;
  const bool report_file = options.report_path && *options.report_path != "-";
  std::vector<NamedFile> files;
  if (options.resume_path) files.push_back({"--resume", *options.resume_path, true});
  if (options.dump_path) files.push_back({"--dump", *options.dump_path, false});
  if (options.report_path) files.push_back({"--report", *options.report_path, false});
  if (options.html_path) files.push_back({"--html", *options.html_path, false});
  if (options.checkpoint_path) files.push_back({"--checkpoint", *options.checkpoint_path, false});
  // Found before anything runs, so that a long run does not end without its page.
  if (options.html_path) {
    report_program = FindReportProgram();
    if (!report_program) {
      error =
          "--html needs vardello-report, which is neither beside this program nor on "
          "the PATH";
      ready = false;
    }
  }
  ready =
      ready && CheckNoOutputNamesAnother(files, error) &&
      (!options.checkpoint_path || CanWrite(*options.checkpoint_path, "the checkpoint", error)) &&
      (!options.dump_path || CheckWritable(*options.dump_path, error)) &&
      (!report_file || CanWrite(*options.report_path, "the report", error)) &&
      (!options.html_path || *options.html_path == "-" ||
       CanWrite(*options.html_path, "the HTML report", error)) &&
      (!options.dump_dir || CheckFolder("--dump-dir", *options.dump_dir, error)) &&
      (!options.log_dir || CheckFolder("--log-dir", *options.log_dir, error)) &&
      // The files of each replication are outputs too.
      (!options.dump_dir || CheckNoOutputIsAReplicationFile(files, "--dump-dir", *options.dump_dir,
                                                            "txt", options.replication_first,
                                                            options.replication_last, error)) &&
      (!options.log_dir ||
       CheckNoOutputIsAReplicationFile(files, "--log-dir", *options.log_dir, "csv",
                                       options.replication_first, options.replication_last, error));
  return ready;
}

// The checkpoint keeps the finished replications that come first in order, 1 to k with none
// missing: results arrive in order, so once one is missing the later ones are run again on
// resume. Each is kept without its messages, and without its dump unless --dump needs it again
// (the --dump-dir files are written already).
class CheckpointRows {
 public:
  CheckpointRows(bool kept, std::int64_t first, bool keep_first_dump)
      : prefix_(kept), first_(first), keep_first_dump_(keep_first_dump) {}

  void Keep(const ReplicationResult& result) {
    if (!prefix_) return;
    if (!result.run || !result.finished || result.replication != first_ + count_) {
      prefix_ = false;
      return;
    }
    ReplicationResult kept;
    kept.replication = result.replication;
    kept.run = result.run;
    kept.finished = result.finished;
    kept.status = result.status;
    kept.counts = result.counts;
    if (keep_first_dump_ && result.replication == first_) kept.dump = result.dump;
    AppendReplicationRow(rows_, kept);
    ++count_;
  }
  // A replication is missing: none after it is kept.
  void Broken() { prefix_ = false; }

  std::int64_t Count() const { return count_; }
  const std::string& Rows() const { return rows_; }

 private:
  bool prefix_;
  std::int64_t first_;
  bool keep_first_dump_;
  std::string rows_;
  std::int64_t count_ = 0;
};

// Writes a counted result's dumps: its --dump-dir file when `fresh` (one counted from a
// checkpoint has its file already), and --dump for the first replication. False with `failure`
// set when one cannot be written.
bool WriteDumps(const SimOptions& options, const ReplicationResult& result, bool fresh,
                std::ostream& out, std::string& failure) {
  if (options.dump_dir && fresh) {
    const std::string path = ReplicationFile(*options.dump_dir, result.replication, "txt");
    if (!WriteWhole(path, result.dump, failure)) {
      failure = path + ": cannot write the dump: " + failure;
      return false;
    }
  }
  if (!options.dump_path || result.replication != options.replication_first) return true;
  if (*options.dump_path == "-") {
    out << result.dump << std::flush;
    if (!out) failure = "writing the dump to standard output failed";
    return static_cast<bool>(out);
  }
  if (!WriteWhole(*options.dump_path, result.dump, failure)) {
    failure = *options.dump_path + ": cannot write the dump: " + failure;
    return false;
  }
  return true;
}

// What each replication is given: the seed and the options its program runs with.
ReplicationSetup SetupOf(const SimOptions& options, std::uint64_t seed) {
  ReplicationSetup setup;
  setup.seed = seed;
  setup.settings.face_weights = options.face_weights;
  setup.settings.update_exponent = options.update_exponent;
  setup.settings.queue_size = options.queue_size;
  setup.actions = options.actions;
  return setup;
}

// What the report says the run was asked.
ReplicationSettings SettingsOf(const SimOptions& options, std::uint64_t seed,
                               bool seed_from_clock) {
  ReplicationSettings settings;
  settings.version = std::string(SimVersion());
  settings.seed = seed;
  settings.seed_from_clock = seed_from_clock;
  for (const Action& action : options.actions) settings.actions.push_back(action.text);
  settings.queue_size = options.queue_size;
  settings.update_exponent = options.update_exponent;
  settings.face_weights = options.face_weights;
  return settings;
}

// The report of an interrupted run says so, and standard error which replications it counted.
void SayInterrupted(int signal, ReplicationReport& report, std::ostream& err) {
  report.Interrupted(SignalName(signal));
  err << "vardello-sim: interrupted by " << SignalName(signal) << ": " << report.Counted()
      << " replications counted";
  if (!report.MissingRanges().empty()) {
    err << "; not counted:";
    for (const auto& [a, b] : report.MissingRanges()) {
      err << ' ' << a;
      if (b != a) err << '-' << b;
    }
  }
  err << '\n';
}

// The report goes to standard output, or whole into its file: written beside it, then renamed
// over it. The JSON's rows come straight from their temporary file, not through memory. False,
// said on standard error, when it could not be written.
bool WriteReport(const SimOptions& options, ReplicationReport& report, const SimStreams& streams) {
  std::string error;
  const bool to_file = options.report_path && *options.report_path != "-";
  const auto write_report = [&](std::ostream& out, std::string& failure) {
    if (options.json) return report.WriteJson(out, failure);
    out << report.Text();
    return true;
  };
  if (to_file) {
    const std::string& path = *options.report_path;
    if (!WriteWholeStreamed(path, write_report, error)) {
      streams.err << "vardello-sim: " << path << ": cannot write the report"
                  << (error.empty() ? std::string() : ": " + error) << '\n';
      return false;
    }
    return true;
  }
  errno = 0;
  bool written = write_report(streams.out, error);
  streams.out << std::flush;
  written = written && static_cast<bool>(streams.out);
  if (!written) {
    if (error.empty() && errno != 0) error = std::strerror(errno);
    streams.err << "vardello-sim: writing the report failed"
                << (error.empty() ? std::string() : ": " + error) << '\n';
  }
  return written;
}

// The --html page, made by `report_program` from the report's JSON. False, said on `err`, when
// it could not be made.
bool WriteHtml(const SimOptions& options, const std::string& report_program,
               ReplicationReport& report, std::ostream& err) {
  const bool to_file = options.report_path && *options.report_path != "-";
  std::ostringstream json_text;
  std::string html_error;
  const bool kept = report.WriteJson(json_text, html_error);
  const std::string name =
      options.json && to_file ? *options.report_path : "the results of these replications";
  if (!kept ||
      !WriteHtmlReport(report_program, json_text.str(), *options.html_path, name, html_error)) {
    err << "vardello-sim: " << html_error << '\n';
    return false;
  }
  return true;
}

}  // namespace

int RunReplicatedWith(const SimOptions& options, const SimStreams& streams, MpiSession* mpi,
                      const ReplicationCheckpoint* resumed) {
  const bool writer = mpi == nullptr || mpi->Rank() == 0;
  std::string error;
  bool ready = true;
  std::optional<std::string> report_program;  // vardello-report, for --html
  if (writer) {
    ready = CheckReplicatedOutputs(options, report_program, error);
    if (!ready) streams.err << "vardello-sim: " << error << '\n';
  }
  if (mpi) ready = mpi->Broadcast(ready ? 1 : 0) != 0;
  if (!ready) return kExitBadArguments;

  std::uint64_t seed = options.seed ? *options.seed : SeedFromClock();
  // Every rank throws from the seed rank 0 chose.
  if (mpi) seed = mpi->Broadcast(seed);

  const std::int64_t first = options.replication_first;
  const bool dump_every = options.dump_dir.has_value();
  const bool dump_first = options.dump_path.has_value();

  // The run is stopped by an interrupt, by a failing output, or under MPI by rank 0's word.
  std::atomic<bool> stop_requested{false};
  InstallInterruptHandlers({.stop = &stop_requested, .cut_back_log = false});
  struct Uninstall {
    Uninstall() = default;
    Uninstall(const Uninstall&) = delete;
    Uninstall& operator=(const Uninstall&) = delete;
    ~Uninstall() { RemoveInterruptHandlers(); }
  } uninstall;
  ReplicationPlan plan;
  plan.first = first;
  plan.last = options.replication_last;
  plan.jobs = options.jobs ? *options.jobs : AvailableProcessors();
  plan.stop = &stop_requested;
  plan.mpi = mpi;
  const ReplicationSetup setup = SetupOf(options, seed);
  plan.work = [&](std::int64_t replication, ReplicationControl& control) {
    std::optional<std::string> log_path;
    if (options.log_dir) log_path = ReplicationFile(*options.log_dir, replication, "csv");
    ReplicationResult result = RunReplication(
        setup, log_path, replication, dump_every || (dump_first && replication == first), control);
    // The fits of a short replication can cost more than its throws (exact and Monte Carlo
    // p-values): they are made here, beside the others, not one by one where results are
    // counted in order.
    if (result.finished) {
      result.fits = CountFits(result.counts, ReplicationMonteCarloSeed(replication));
    }
    return result;
  };

  const ReplicationSettings settings =
      SettingsOf(options, seed, resumed ? resumed->seed_from_clock : !options.seed);
  ReplicationReport report(settings, first, options.replication_last, options.json);

  const double per_replication = ThrowsPerReplication(options);
  std::optional<ProgressLine> progress;
  if (writer && options.progress.value_or(streams.err_is_terminal)) {
    // A resumed run shows its own throws: those of the replications it has left to run.
    const std::int64_t kept =
        resumed ? static_cast<std::int64_t>(resumed->finished.size()) : std::int64_t{0};
    progress.emplace(streams.err, streams.err_is_terminal);
    progress->BeginRun(per_replication *
                       static_cast<double>(options.replication_last - first + 1 - kept));
  }
  int status = kExitDone;
  std::int64_t delivered = 0;

  CheckpointRows checkpoint_rows(options.checkpoint_path.has_value(), first, dump_first);
  bool checkpoint_failed = false;
  const auto seconds = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  CheckpointPacing pacing(options.checkpoint_every, seconds());
  const auto write_checkpoint = [&] {
    const double start = seconds();
    SimOptions saved = options;
    saved.seed = seed;
    saved.resume_path.reset();
    saved.progress.reset();
    std::string failure;
    const bool written =
        WriteWhole(*options.checkpoint_path,
                   ReplicationCheckpointText(saved, settings.seed_from_clock,
                                             checkpoint_rows.Count(), checkpoint_rows.Rows()),
                   failure);
    pacing.Taken(start, seconds());
    if (written) return true;
    if (progress) progress->Finish();
    streams.err << "vardello-sim: " << *options.checkpoint_path
                << ": cannot write the checkpoint: " << failure << '\n';
    status = kExitFailed;
    checkpoint_failed = true;
    return false;
  };

  // Counts a result, and writes its dumps unless they were written before the run was resumed.
  const auto count = [&](const ReplicationResult& result, bool fresh) {
    report.Add(result.replication, result.counts, result.fits.empty() ? nullptr : &result.fits);
    std::string failure;
    const bool written = WriteDumps(options, result, fresh, streams.out, failure);
    if (!written) {
      if (progress) progress->Finish();
      streams.err << "vardello-sim: " << failure << '\n';
      status = kExitFailed;
    }
  };
  const auto sink = [&](ReplicationResult&& result) {
    ++delivered;
    if (!result.messages.empty()) {
      if (progress) progress->Finish();
      streams.err << result.messages << std::flush;
    }
    if (result.status != kExitDone && status == kExitDone) status = result.status;
    if (!result.run || !result.finished) {
      report.Missing(result.replication);
      checkpoint_rows.Keep(result);
      return;
    }
    count(result, true);
    checkpoint_rows.Keep(result);
    if (writer && options.checkpoint_path && pacing.Due(seconds()) && !write_checkpoint()) {
      // A checkpoint that cannot be written stops the run, as any failing output does.
      stop_requested.store(true);
    }
  };
  std::vector<int> lost_ranks;
  plan.lost = [&](int lost) { lost_ranks.push_back(lost); };
  plan.not_started = [&](std::int64_t from, std::int64_t to) {
    delivered += to - from + 1;
    report.Missing(from, to);
    checkpoint_rows.Broken();
  };
  if (resumed != nullptr) {
    for (const ReplicationResult& result : resumed->finished) {
      ++delivered;
      if (result.status != kExitDone && status == kExitDone) status = result.status;
      count(result, false);
      checkpoint_rows.Keep(result);
    }
    plan.first = first + static_cast<std::int64_t>(resumed->finished.size());
  }
  const auto tick = [&](std::int64_t in_hand) {
    if (progress) {
      progress->ShowThrows(static_cast<double>(delivered - (plan.first - first)) * per_replication +
                           static_cast<double>(in_hand));
    }
  };
  if (plan.first <= plan.last) RunReplications(plan, sink, tick);
  if (!writer) return kExitDone;
  if (progress) progress->Finish();
  // The last checkpoint: after an interrupt a resume runs the rest; after a whole run it runs
  // nothing and writes the same outputs again.
  if (options.checkpoint_path && !checkpoint_failed) write_checkpoint();

  for (const int lost : lost_ranks) {
    streams.err << "vardello-sim: rank " << lost << " (on " << mpi->HostOf(lost)
                << ") sent nothing for " << plan.grace.count()
                << " ms after the run was stopped: its process or its host is taken as lost, "
                   "and its replications not yet in are not counted\n";
  }
  const int signal = PendingInterrupt();
  if (signal != 0) SayInterrupted(signal, report, streams.err);
  if (!WriteReport(options, report, streams)) status = kExitFailed;
  if (options.html_path && report_program &&
      !WriteHtml(options, *report_program, report, streams.err)) {
    status = kExitFailed;
  }
  // A lost rank is a failure of the run, whatever stopped it.
  if (!lost_ranks.empty()) return kExitFailed;
  if (signal != 0) return 128 + signal;
  if (status == kExitDone && options.fail_on &&
      SummaryReaches(report.TheSummary(), *options.fail_on)) {
    status = kExitVerdict;
  }
  return status;
}

int ResumeReplicated(const SimOptions& options, const SimStreams& streams) {
  ReplicationCheckpoint checkpoint;
  std::string error;
  if (!ReadReplicationCheckpoint(*options.resume_path, checkpoint, error)) {
    streams.err << "vardello-sim: " << error << "; nothing was run or written\n";
    return kExitBadArguments;
  }
  // The run goes on with the options it was started with; only the progress line is this
  // command's own.
  SimOptions resumed = checkpoint.options;
  resumed.progress = options.progress;
  resumed.resume_path = options.resume_path;
  // What a killed run left half-written of its own outputs goes.
  for (const auto* output : {&resumed.dump_path, &resumed.report_path, &resumed.checkpoint_path}) {
    RemoveLeftTemporaries(*output);
  }
  RemoveLeftReplicationTemporaries(resumed.dump_dir, "txt");
  RemoveLeftReplicationTemporaries(resumed.log_dir, "csv");
  return RunReplicatedWith(resumed, streams, nullptr, &checkpoint);
}

}  // namespace vardello
