// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "app/vardello.h"
#include "cli/checkpoint.h"
#include "cli/checkpoint_pacing.h"
#include "cli/csv_log.h"
#include "cli/html_report.h"
#include "cli/outputs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/signals.h"
#include "core/random_source.h"
#include "core/replay_reader.h"
#include "form/dump.h"
#include "session/headless_platform.h"
#include "session/session.h"

namespace vardello {

namespace {

// Why a run ended before its last action, if it did.
enum class Ending { Done, ReplayRanOut, ReplayFault, Interrupted, OutputFailed, ControlRefused };

class Runner {
 public:
  Runner(const SimOptions& options, const SimStreams& streams,
         std::optional<CheckpointResume> resume)
      : options_(options), streams_(streams), resume_(std::move(resume)) {}
  ~Runner() { RemoveInterruptHandlers(); }

  int Run();

 private:
  // Everything checked before anything runs; returns the exit status when the run cannot go on.
  std::optional<int> Prepare();
  std::optional<int> CheckFiles();
  std::optional<int> CheckControls();
  void StartUp();
  void OnEvent();
  bool BetweenThrows(const TestInHand& test);
  bool WriteCheckpoint(const TestInHand* test);
  void OutputFailed(const std::string& option, const std::string& path, const std::string& error);
  void EndRun(Ending ending) {
    if (ending_ == Ending::Done) ending_ = ending;
  }
  bool Ended() const { return ending_ != Ending::Done; }
  // What the run knows of itself: its session's facts once it has started.
  RunFacts& Facts() { return session_ ? session_->Facts() : facts_; }
  void Notice(const std::string& text) {
    if (progress_) progress_->Finish();
    streams_.err << "vardello-sim: " << text << '\n' << std::flush;
  }
  std::string Where() {
    return "in test " + std::to_string(session_->Test()) + " (" + action_text_ +
           ") after its throw " + std::to_string(session_->ThrowsOfLastTest()) +
           "; that test stopped there" +
           (action_ + 1 < options_.actions.size() ? " and the remaining actions were not run" : "");
  }
  int WriteOutputs(bool write_dump, bool write_report);

  const SimOptions& options_;
  const SimStreams& streams_;
  RunFacts facts_;  // what the run knows of itself before its session starts
  std::unique_ptr<ReplayFile> replay_;
  CsvLog log_;
  std::optional<ThrowLogger> logger_;
  std::optional<ProgressLine> progress_;
  std::int32_t throw_looked_at_ = 0;  // where the progress line last looked at the clock
  std::optional<HeadlessPlatform> platform_;
  std::optional<Session> session_;
  std::optional<std::string> report_program_;
  std::size_t action_ = 0;  // index of the action under way
  std::string action_text_;
  int tests_ = 0;
  Ending ending_ = Ending::Done;
  bool checkpoint_due_ = false;
  std::optional<CheckpointPacing> pacing_;
  bool between_actions_ = false;    // the run ended between two actions
  bool stopped_in_action_ = false;  // a test was stopped before its end
  std::optional<CheckpointResume> resume_;
  std::string HtmlResultsName() const;
  bool verdict_reached_ = false;  // --fail-on: the summary has a verdict at its level
};

std::optional<int> Runner::CheckFiles() {
  std::vector<NamedFile> files;
  if (options_.replay_path) files.push_back({"--replay", *options_.replay_path, true});
  if (options_.resume_path) files.push_back({"--resume", *options_.resume_path, true});
  if (options_.log_path) files.push_back({"--log", *options_.log_path, false});
  if (options_.dump_path) files.push_back({"--dump", *options_.dump_path, false});
  if (options_.report_path) files.push_back({"--report", *options_.report_path, false});
  if (options_.html_path) files.push_back({"--html", *options_.html_path, false});
  if (options_.checkpoint_path) files.push_back({"--checkpoint", *options_.checkpoint_path, false});
  std::string error;
  if (!CheckNoOutputNamesAnother(files, error)) {
    streams_.err << "vardello-sim: " << error << '\n';
    return kExitBadArguments;
  }
  // Every output is checked now, so that a long run does not end in a path it cannot write.
  const auto check = [&](const std::optional<std::string>& path, std::string_view what) {
    if (!path || *path == "-") return true;
    if (CanWrite(*path, what, error)) return true;
    streams_.err << "vardello-sim: " << error << '\n';
    return false;
  };
  if (!check(options_.dump_path, "the dump") || !check(options_.report_path, "the report") ||
      !check(options_.html_path, "the HTML report") ||
      !check(options_.checkpoint_path, "the checkpoint")) {
    return kExitFailed;
  }
  return std::nullopt;
}

std::optional<int> Runner::CheckControls() {
  if (std::optional<std::string> fault = BadControlAction(options_.actions)) {
    streams_.err << "vardello-sim: " << *fault << '\n';
    return kExitBadArguments;
  }
  return std::nullopt;
}

std::optional<int> Runner::Prepare() {
  if (std::optional<int> status = CheckControls()) return status;
  if (std::optional<int> status = CheckFiles()) return status;
  std::string error;
  if (options_.html_path) {
    // Found before anything runs, so that a long run does not end without its page.
    report_program_ = FindReportProgram();
    if (!report_program_) {
      streams_.err << "vardello-sim: --html needs vardello-report, which is neither beside this "
                      "program nor on the PATH\n";
      return kExitBadArguments;
    }
  }
  if (options_.replay_path) {
    replay_ = ReplayFile::Open(*options_.replay_path, streams_.in, error);
    if (!replay_) {
      streams_.err << "vardello-sim: " << error << '\n';
      return kExitBadArguments;
    }
    facts_.replay_file = *options_.replay_path;
    facts_.replay_total = replay_->TotalThrows();
    if (options_.checkpoint_path && !replay_->CheckedAhead()) {
      streams_.err << "vardello-sim: --checkpoint needs a replay file that can be read again: "
                   << *options_.replay_path << " is no regular file\n";
      return kExitBadArguments;
    }
    if (resume_ && resume_->facts.replay_total != replay_->TotalThrows()) {
      streams_.err << "vardello-sim: " << *options_.replay_path
                   << ": the replay file is not the one the checkpoint was taken with (it holds "
                   << (replay_->TotalThrows() ? std::to_string(*replay_->TotalThrows()) : "?")
                   << " throws)\n";
      return kExitBadArguments;
    }
  }
  if (options_.log_path) {
    if (*options_.log_path == "-") {
      log_.OpenStream(streams_.out);
    } else if (resume_) {
      if (!log_.Reopen(*options_.log_path, resume_->position.log_bytes, resume_->position.log_rows,
                       error)) {
        streams_.err << "vardello-sim: " << error << '\n';
        return kExitBadArguments;
      }
    } else if (!log_.Open(*options_.log_path, error)) {
      streams_.err << "vardello-sim: " << error << '\n';
      return kExitFailed;
    }
  }
  return std::nullopt;
}

void Runner::StartUp() {
  platform_.emplace(streams_.err);
  platform_->on_event = [this] { OnEvent(); };
  std::optional<RandomSource> source;
  if (options_.replay_path) {
    source.emplace(RandomSource::FromThrowStream(*replay_));
  } else {
    facts_.seed = options_.seed ? *options_.seed : SeedFromClock();
    facts_.seed_from_clock = !options_.seed;
    // Seeded once: a seeded source ignores the reseeding at every test start.
    source.emplace(RandomSource::FromSeed(*facts_.seed));
  }
  SessionSettings settings;
  settings.face_weights = options_.face_weights;
  settings.update_exponent = options_.update_exponent;
  settings.queue_size = options_.queue_size;
  settings.checkpoints = options_.checkpoints;
  session_.emplace(*platform_, std::move(*source), settings, std::move(facts_));
  Vardello& app = session_->Program();
  session_->on_test_begin = [this] {
    throw_looked_at_ = 0;
    if (logger_) logger_->BeginTest();
    if (progress_) progress_->BeginTest(session_->Test(), tests_, action_text_);
  };

  for (const Action& action : options_.actions) {
    const bool starts =
        action.IsTest() || (action.kind == ActionKind::Press && IsStartButton(action.control));
    tests_ += starts ? 1 : 0;
  }
  const bool show_progress = options_.progress.value_or(streams_.err_is_terminal);
  if (show_progress) progress_.emplace(streams_.err, streams_.err_is_terminal);
  // The plain run pays nothing per throw. The log needs every throw: those of the fast road
  // come in batches, the others one by one. The progress line reads how far a test is at its
  // refresh points, and at the event checks in between (a slow cadence may refresh seldom), on
  // either road.
  if (log_.IsOpen()) {
    logger_.emplace(
        app, log_, [this] { return session_->Test(); },
        [this] { OutputFailed("--log", *options_.log_path, log_.Error()); });
  }
  if (progress_) {
    app.AddRefreshListener([this](const RefreshPoint& point) {
      progress_->Show(point.roll_number, point.repeat_count);
    });
    platform_->at_event_check = [this] {
      // The watched road checks for events on every throw: the clock is read only every few
      // thousand throws.
      constexpr std::int32_t kThrowsPerLook = 4096;
      const std::int32_t n = session_->Program().Settings().RollNumber;
      if (n >= throw_looked_at_ && n - throw_looked_at_ < kThrowsPerLook) return;
      throw_looked_at_ = n;
      progress_->Show(n, session_->Program().Settings().RepeatCount);
    };
  }
  // A debug line at every test names the road its throws take.
  NameTheRoadIfAsked(*session_, [this](const std::string& line) { Notice(line); });
  app.between_throws = [this](const TestInHand& test) { return BetweenThrows(test); };

  if (resume_) {
    // The program as the checkpoint saved it (it was loaded once already, so it loads).
    StateReader in(resume_->program);
    std::uint64_t used = 0;
    RandomSource& source_in_use = session_->Source();
    if (!LoadProgram(in, app, source_in_use, used) || !source_in_use.SkipReplayed(used)) {
      throw std::runtime_error("the checkpoint did not load a second time");
    }
    if (!session_->RestoreRandomThrows(resume_->random_throws, resume_->position.test)) {
      throw std::runtime_error("the checkpoint's batch means do not load");
    }
    session_->Facts() = resume_->facts;
  }
}

// The runner's own events, handled where the window would handle a click.
void Runner::OnEvent() {
  if (!session_) return;  // still loading and reaching full speed
  Vardello& app = session_->Program();
  if (const int signal = PendingInterrupt(); signal != 0 && !Facts().interruption) {
    Facts().interruption = Interruption{signal, SignalName(signal), action_ + 1, action_text_, 0};
    EndRun(Ending::Interrupted);
    // Stop is pressed between two throws, after the checkpoint of the throw in hand; a pause
    // under way ends for it.
    app.between_throws_due = true;
    app.end_wait_due = true;
    checkpoint_due_ = options_.checkpoint_path.has_value();
  }
  // The timer ticks as --checkpoint-every asks; a tick that comes before the pacing lets the
  // next checkpoint be taken is let go.
  if (TakeCheckpointTick() && options_.checkpoint_path && pacing_ &&
      pacing_->Due(platform_->MonotonicSeconds())) {
    checkpoint_due_ = true;
    app.between_throws_due = true;
  }
}

bool Runner::BetweenThrows(const TestInHand& test) {
  if (checkpoint_due_) {
    checkpoint_due_ = false;
    WriteCheckpoint(&test);
  }
  // Stop as a click would, after this throw.
  stopped_in_action_ = stopped_in_action_ || Ended();
  return Ended();
}

void Runner::OutputFailed(const std::string& option, const std::string& path,
                          const std::string& error) {
  for (const OutputFailure& failure : Facts().output_failures) {
    if (failure.option == option) return;
  }
  Facts().output_failures.push_back(OutputFailure{option, path, error});
  const bool running = session_ && session_->Program().Form().Stop_clk.Visible();
  Notice(error + (running ? "; the run stops after the throw in hand" : ""));
  EndRun(Ending::OutputFailed);
  if (running) {
    session_->Program().Stop_clk_Click();
    stopped_in_action_ = true;
  }
}

bool Runner::WriteCheckpoint(const TestInHand* test) {
  // The log first: the checkpoint names the rows it holds, so they must be in the file.
  if (log_.IsOpen() && !log_.Flush()) {
    OutputFailed("--log", *options_.log_path, log_.Error());
    return false;
  }
  CheckpointPosition position;
  position.action = action_;
  position.test = session_->Test();
  position.in_test = test != nullptr;
  if (test != nullptr) position.test_in_hand = *test;
  position.log_bytes = log_.FlushedBytes();
  position.log_rows = log_.Rows();
  position.replay_consumed =
      session_->Source().Replaying() ? session_->Source().ReplayConsumed() : 0;
  const double start = platform_->MonotonicSeconds();
  const RandomThrowsState random_throws = session_->SavedRandomThrows();
  const std::string text = CheckpointText(options_, Facts(), position, random_throws,
                                          session_->Program(), session_->Source());
  std::string error;
  const bool written = WriteWhole(*options_.checkpoint_path, text, error);
  if (pacing_) pacing_->Taken(start, platform_->MonotonicSeconds());
  if (!written) {
    OutputFailed("--checkpoint", *options_.checkpoint_path,
                 *options_.checkpoint_path + ": cannot write the checkpoint: " + error);
    return false;
  }
  return true;
}

// What the page names as its results: the JSON report where it has a file, else the run.
std::string Runner::HtmlResultsName() const {
  if (options_.json && options_.report_path && *options_.report_path != "-") {
    return *options_.report_path;
  }
  return "the results of this run of vardello-sim";
}

int Runner::WriteOutputs(bool write_dump, bool write_report) {
  std::string error;
  if (!log_.Close(error)) OutputFailed("--log", *options_.log_path, error);
  if (options_.dump_path) {
    const std::string& path = *options_.dump_path;
    if (write_dump) {
      const std::string text = DumpText(session_->Program().Form());
      if (path == "-") {
        errno = 0;
        streams_.out << text << std::flush;
        if (!streams_.out) {
          OutputFailed("--dump", path,
                       "standard output: cannot write the dump: " +
                           std::string(std::strerror(errno != 0 ? errno : EIO)));
        }
      } else if (!WriteWhole(path, text, error)) {
        OutputFailed("--dump", path, path + ": cannot write the dump: " + error);
      }
    }
  }
  if (write_report) {
    ResultsDocument report = session_->Results();
    verdict_reached_ = options_.fail_on && SummaryReaches(SummaryOf(report), *options_.fail_on);
    const std::string text = options_.json ? report.JsonText() : ReportText(report);
    if (!options_.report_path || *options_.report_path == "-") {
      errno = 0;
      streams_.out << text << std::flush;
      if (!streams_.out) {
        Notice("standard output: cannot write the report: " +
               std::string(std::strerror(errno != 0 ? errno : EIO)));
        return kExitFailed;
      }
    } else if (!WriteWhole(*options_.report_path, text, error)) {
      Notice(*options_.report_path + ": cannot write the report: " + error);
      return kExitFailed;
    }
    if (options_.html_path && !WriteHtmlReport(*report_program_, report.JsonText(),
                                               *options_.html_path, HtmlResultsName(), error)) {
      OutputFailed("--html", *options_.html_path, error);
    }
  }
  return Facts().output_failures.empty() ? kExitDone : kExitFailed;
}

int Runner::Run() {
  if (std::optional<int> status = Prepare()) return *status;
  InstallInterruptHandlers({.stop = nullptr, .cut_back_log = true});
  StartUp();
  Facts().actions.clear();
  for (const Action& action : options_.actions) Facts().actions.push_back(action.text);
  Facts().update_exponent = options_.update_exponent;
  Facts().checkpoints = options_.checkpoints;
  if (options_.checkpoint_path) {
    // The timer keeps the interval; the pacing holds back only what costs too much.
    pacing_.emplace(0.0, platform_->MonotonicSeconds());
    StartCheckpointTimer(options_.checkpoint_every);
  }

  bool write_dump = true;
  bool write_report = true;
  action_ = resume_ ? resume_->position.action : 0;
  for (; action_ < options_.actions.size(); ++action_) {
    const Action& action = options_.actions[action_];
    action_text_ = action.text;
    const bool continues_test =
        resume_ && resume_->position.in_test && action_ == resume_->position.action;
    // An interrupt between two actions stops before the next one, which is where it found
    // the run. A test that a resume continues is in hand already: an interrupt stops it after
    // its next throw, where its checkpoint can be taken.
    if (!continues_test) OnEvent();
    if (Ended()) {
      if (Facts().interruption) {
        Facts().interruption->action = action_ + 1;
        Facts().interruption->action_text = action_text_;
        if (options_.checkpoint_path) WriteCheckpoint(nullptr);
      }
      between_actions_ = true;
      break;
    }
    try {
      if (continues_test) {
        // The test that was under way goes on from the throw the checkpoint saved.
        session_->ContinueTest(resume_->position.test_in_hand, action);
      } else if (std::optional<std::string> refused = session_->Perform(action)) {
        Notice(*refused);
        EndRun(Ending::ControlRefused);
      }
    } catch (const ReplayExhausted&) {
      if (replay_->CutByInterrupt()) {
        // Interrupted while the queue fill waited for throws: the test stops before its
        // first throw, as Stop would.
        OnEvent();
        stopped_in_action_ = true;
        break;
      }
      if (replay_->Failed()) {
        Notice(replay_->Error() + ": the replay stopped there, during the range test's queue " +
               "fill in test " + std::to_string(session_->Test()) + " (" + action.text +
               "); stopped at once, no dump written");
        Facts().replay_fault = replay_->Error();
        EndRun(Ending::ReplayFault);
      } else {
        Notice("the replay file " + *Facts().replay_file +
               " ran out during the range test's queue fill in test " +
               std::to_string(session_->Test()) + " (" + action.text +
               "): the first counted throw after start-up or after " +
               "\"Reset Range Tests\" takes 5000 more throws from the file to fill the queue, " +
               "and the file holds " + std::to_string(session_->Source().ReplayConsumed()) +
               " throws; stopped at once, no dump written");
        Facts().replay_ran_out = true;
        EndRun(Ending::ReplayRanOut);
      }
      write_dump = false;
      write_report = false;
      break;
    }
    if (ending_ == Ending::ControlRefused) break;
    ++Facts().actions_run;
    if (session_->Program().replay_ran_out && replay_->CutByInterrupt()) {
      // The replay waited for its next throw when the interrupt came: stopped as by Stop.
      OnEvent();
      stopped_in_action_ = true;
      break;
    }
    if (session_->Program().replay_ran_out) {
      if (replay_->Failed()) {
        Notice(replay_->Error() + ": the replay stopped there, " + Where());
        Facts().replay_fault = replay_->Error();
        EndRun(Ending::ReplayFault);
      } else {
        Notice("the replay file " + *Facts().replay_file + " ran out after " +
               std::to_string(session_->Source().ReplayConsumed()) + " throws, " + Where());
        Facts().replay_ran_out = true;
        EndRun(Ending::ReplayRanOut);
      }
      break;
    }
    if (stopped_in_action_) {
      // Stopped in the middle of this action: it did not run to its end.
      --Facts().actions_run;
      break;
    }
    // Otherwise a stop that came as the action ended takes effect before the next one.
  }
  if (Facts().interruption) {
    Interruption& interruption = *Facts().interruption;
    // Stopped inside a test: the throws it made; between two actions: none of the next one.
    // (The run may also have done its last action as the interrupt came: then its throws.)
    const bool in_test = stopped_in_action_ || !between_actions_;
    interruption.throws = in_test ? session_->ThrowsOfLastTest() : 0;
    Notice("interrupted by " + interruption.signal_name + " after " +
           std::to_string(interruption.throws) + " throws of action " +
           std::to_string(interruption.action) + " (" + interruption.action_text + ")");
  }
  StartCheckpointTimer(0);
  if (progress_) progress_->Finish();
  if (session_->Source().Replaying()) Facts().replay_read = session_->Source().ReplayConsumed();

  int status = WriteOutputs(write_dump, write_report);
  if (status == kExitDone) {
    switch (ending_) {
      case Ending::Done:
      case Ending::OutputFailed:
        break;
      case Ending::ReplayRanOut:
        status = kExitReplayRanOut;
        break;
      case Ending::ReplayFault:
      case Ending::ControlRefused:
        status = kExitBadArguments;
        break;
      case Ending::Interrupted:
        status = 128 + Facts().interruption->signal;
        break;
    }
  }
  if (status == kExitDone && verdict_reached_) status = kExitVerdict;
  return status;
}

}  // namespace

int RunSimWith(const SimOptions& options, const SimStreams& streams) {
  if (!options.resume_path) {
    Runner runner(options, streams, std::nullopt);
    return runner.Run();
  }
  CheckpointResume resume;
  std::string error;
  if (!ReadCheckpoint(*options.resume_path, resume, error)) {
    streams.err << "vardello-sim: " << error << "; nothing was run or written\n";
    return kExitBadArguments;
  }
  // The run goes on with the options it was started with; only the progress line is this
  // command's own.
  SimOptions resumed = resume.options;
  resumed.progress = options.progress;
  resumed.fail_on = options.fail_on;
  resumed.resume_path = options.resume_path;
  // What a killed run left half-written of its own outputs goes.
  for (const auto* output : {&resumed.log_path, &resumed.dump_path, &resumed.report_path,
                             &resumed.html_path, &resumed.checkpoint_path}) {
    RemoveLeftTemporaries(*output);
  }
  Runner runner(resumed, streams, std::move(resume));
  return runner.Run();
}

}  // namespace vardello
