// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_state.h"
#include "app/range_sampler.h"
#include "app/vardello.h"
#include "app/window_results.h"
#include "batch/replication_counts.h"
#include "cli/checkpoint.h"
#include "cli/checkpoint_pacing.h"
#include "cli/csv_log.h"
#include "cli/headless_platform.h"
#include "cli/html_report.h"
#include "cli/outputs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/signals.h"
#include "core/random_source.h"
#include "core/replay_reader.h"
#include "evidence/random_evidence.h"
#include "form/dump.h"

namespace vardello {

namespace {

// From the default delay of 5000 ms ten presses of "Faster Speed" reach 0; this bound only
// guards against a loop that never ends.
constexpr int kMostSpeedPresses = 64;

std::uint64_t SeedFromClock() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch() /
                                    std::chrono::nanoseconds(1));
}

bool IsStartButton(std::string_view name) {
  return name == "Start" || name == "Test1" || name == "CmdStartRandDistTest";
}

std::string ControlName(const Action& action) {
  return action.control + (action.index >= 0 ? "(" + std::to_string(action.index) + ")" : "");
}

// Why a run ended before its last action, if it did.
enum class Ending { Done, ReplayRanOut, ReplayFault, Interrupted, OutputFailed, ControlRefused };

// A replication of a run of many: the runner drives a fresh program on the replication's
// random stream, and hands back its counts (and its dump) in place of a report. Several run at
// once on threads, so a replication leaves the signals to the run of many, which sets the stop
// flag that every replication looks at.
struct ReplicationJob {
  std::int64_t replication = 1;
  bool keep_dump = false;
  ReplicationControl* control = nullptr;
  ReplicationResult result;
};

class Runner {
 public:
  Runner(const SimOptions& options, const SimStreams& streams,
         std::optional<CheckpointResume> resume, ReplicationJob* job = nullptr)
      : options_(options), streams_(streams), resume_(std::move(resume)), job_(job) {}
  ~Runner() {
    if (!job_) RemoveInterruptHandlers();
  }

  int Run();

 private:
  // Everything checked before anything runs; returns the exit status when the run cannot go on.
  std::optional<int> Prepare();
  std::optional<int> CheckFiles();
  std::optional<int> CheckControls();
  void StartUp();
  // Presses what the action presses and, for a test, runs the armed timer.
  void Perform(const Action& action);
  void RunArmedTimer();
  void Press(const char* button);
  void OnEvent();
  // The debug lines of the road around a test (VARDELLO_ROAD), and the progress line's start.
  void BeginTest();
  void EndTest();
  bool BetweenThrows(const TestInHand& test);
  bool WriteCheckpoint(const TestInHand* test);
  void OutputFailed(const std::string& option, const std::string& path, const std::string& error);
  void EndRun(Ending ending) {
    if (ending_ == Ending::Done) ending_ = ending;
  }
  bool Ended() const { return ending_ != Ending::Done; }
  std::int64_t ThrowsOfLastTest() {
    std::int64_t counted = 0;
    for (int i = 1; i <= 5; ++i) counted += app_->Stats()(i).Count;
    return counted;
  }
  void Notice(const std::string& text) {
    if (progress_) progress_->Finish();
    streams_.err << "vardello-sim: " << text << '\n' << std::flush;
  }
  std::string Where() {
    return "in test " + std::to_string(test_) + " (" + action_text_ + ") after its throw " +
           std::to_string(ThrowsOfLastTest()) + "; that test stopped there" +
           (action_ + 1 < options_.actions.size() ? " and the remaining actions were not run" : "");
  }
  int WriteOutputs(bool write_dump, bool write_report);

  const SimOptions& options_;
  const SimStreams& streams_;
  RunFacts facts_;
  std::unique_ptr<ReplayFile> replay_;
  CsvLog log_;
  // The queue fill's throws drawn in the step of throw fill_throw_, not yet in the log.
  std::vector<DiceRoll> pending_fill_;
  std::int32_t fill_throw_ = 0;
  void WritePendingFill() {
    for (const DiceRoll& dice : pending_fill_) log_.WriteFill(test_, dice);
    pending_fill_.clear();
    if (log_.Failed()) [[unlikely]] {
      OutputFailed("--log", *options_.log_path, log_.Error());
    }
  }
  std::optional<ProgressLine> progress_;
  std::int32_t throw_looked_at_ = 0;  // where the progress line last looked at the clock
  bool show_road_ = false;
  std::int64_t fast_throws_before_ = 0;
  std::int64_t watched_throws_before_ = 0;
  std::optional<HeadlessPlatform> platform_;
  std::optional<RandomSource> source_;
  std::unique_ptr<Vardello> app_;
  BatchMeans random_throws_;
  std::optional<RangeSampler> sampler_;
  std::vector<Checkpoint> checkpoints_;
  std::optional<std::string> report_program_;
  std::size_t action_ = 0;  // index of the action under way
  std::string action_text_;
  int test_ = 0;  // number of the test under way, from 1
  int tests_ = 0;
  Ending ending_ = Ending::Done;
  bool checkpoint_due_ = false;
  std::optional<CheckpointPacing> pacing_;
  bool between_actions_ = false;    // the run ended between two actions
  bool stopped_in_action_ = false;  // a test was stopped before its end
  std::optional<CheckpointResume> resume_;
  ReplicationJob* job_ = nullptr;
  std::int64_t throws_before_ = 0;  // throws of the tests before the one under way
  bool stopped_ = false;            // the run's stop flag pressed Stop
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
  // A control that the window does not have is a bad argument, found before anything runs;
  // whether a button is visible and enabled is known only when its action comes.
  MainForm form;
  for (const Action& action : options_.actions) {
    if (action.kind != ActionKind::Press && action.kind != ActionKind::Type) continue;
    const Control* control = form.Find(action.control, action.index);
    std::string fault;
    if (control == nullptr) {
      fault = "the main window has no control " + ControlName(action);
    } else if (action.kind == ActionKind::Press && control->Kind() != ControlKind::Button &&
               control->Kind() != ControlKind::GraphicalButton) {
      fault = ControlName(action) + " is no button";
    } else if (action.kind == ActionKind::Type && control->Kind() != ControlKind::TextBox) {
      fault = ControlName(action) + " is no text box";
    }
    if (!fault.empty()) {
      streams_.err << "vardello-sim: action '" << action.text << "': " << fault << '\n';
      return kExitBadArguments;
    }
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
  if (options_.replay_path) {
    source_.emplace(RandomSource::FromThrowStream(*replay_));
  } else {
    facts_.seed = options_.seed ? *options_.seed : SeedFromClock();
    facts_.seed_from_clock = !options_.seed;
    // Seeded once: a seeded source ignores the reseeding at every test start.
    source_.emplace(job_ ? RandomSource::FromSeedReplication(*facts_.seed, job_->replication)
                         : RandomSource::FromSeed(*facts_.seed));
  }
  app_ = std::make_unique<Vardello>(*platform_, *source_);
  Vardello& app = *app_;
  if (options_.face_weights) {
    app.Roller().SetFaceWeights(*options_.face_weights);
    facts_.face_weights = options_.face_weights;
  }
  sampler_.emplace(
      app,
      [this](const RangeCounts& stretch) {
        random_throws_.Add(stretch);
        return random_throws_.ThrowsToBatchEnd();
      },
      random_throws_.ThrowsToBatchEnd());
  if (options_.checkpoints) {
    random_throws_.on_doubling = [this](const BatchMeans& batches) {
      const int queue_size = app_->Range().State().QueueSize;
      checkpoints_.push_back(Checkpoint{batches.Total().throws,
                                        RandomFindings(batches, ShippedFairReference(queue_size),
                                                       CategoryFitCounts(batches.Total()))});
    };
  }
  app.Form().decimal_separator = '.';
  app.Form_Load();

  // Full speed as a user reaches it, so that the captions, Delay_time and Text7 read as the
  // window would show them.
  for (int press = 0; app.Settings().DelayMs != 0; ++press) {
    if (press == kMostSpeedPresses) throw std::logic_error("\"Faster Speed\" never reached 0");
    app.Click("Speed", 1);
  }
  for (int step = 0; step < options_.update_exponent; ++step) app.Click("Speed", 1);
  if (options_.queue_size) {
    app.Form().Hits(19).SetTextFromUser(*options_.queue_size);
    facts_.queue_size_text = *options_.queue_size;
  }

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
  // The log holds the queue fill's throws too, after the row of the throw whose step drew
  // them, so that it holds every throw in the order drawn and replays as the run went.
  if (log_.IsOpen()) {
    app.Range().fill_observer = [this](const DiceRoll& dice) {
      if (pending_fill_.empty()) fill_throw_ = app_->Settings().RollNumber;
      pending_fill_.push_back(dice);
    };
    app.throw_observer = [this](const CountedThrow& counted) {
      log_.Write(test_, counted);
      WritePendingFill();
    };
    app.throw_batch_observer = [this](const ThrowBatch& batch) {
      const std::int32_t at = fill_throw_ - batch.first_number;
      if (!pending_fill_.empty() && at >= 0 && static_cast<std::size_t>(at) < batch.size) {
        // The rows up to the throw that drew the fill, the fill, then the rest.
        ThrowBatch head = batch;
        head.size = static_cast<std::size_t>(at) + 1;
        ThrowBatch tail = batch;
        tail.first_number += at + 1;
        tail.cells += head.size;
        tail.size -= head.size;
        tail.counted += std::count(head.cells, head.cells + head.size, ThrowBatch::kCounted);
        log_.Write(test_, head);
        WritePendingFill();
        log_.Write(test_, tail);
      } else {
        log_.Write(test_, batch);
      }
      if (log_.Failed()) [[unlikely]] {
        OutputFailed("--log", *options_.log_path, log_.Error());
      }
    };
  }
  if (progress_) {
    app.AddRefreshListener([this](const RefreshPoint& point) {
      progress_->Show(point.throw_number, point.repeat_count);
    });
    platform_->at_event_check = [this] {
      // The watched road checks for events on every throw: the clock is read only every few
      // thousand throws.
      constexpr std::int32_t kThrowsPerLook = 4096;
      const std::int32_t n = app_->Settings().RollNumber;
      if (n >= throw_looked_at_ && n - throw_looked_at_ < kThrowsPerLook) return;
      throw_looked_at_ = n;
      progress_->Show(n, app_->Settings().RepeatCount);
    };
  }
  // A debug line at every test names the road its throws take; VARDELLO_ROAD=watched makes
  // every throw the ordinary way.
  if (const char* road = std::getenv("VARDELLO_ROAD")) {
    show_road_ = true;
    if (std::string_view(road) == "watched") app.wanted_road = ThrowRoad::kWatched;
  }
  app.between_throws = [this](const TestInHand& test) { return BetweenThrows(test); };
  if (job_) {
    // A replication looks at the run's stop flag and reports how far it is at every refresh,
    // which costs nothing per throw.
    app.refresh_observer = [this](std::int32_t throw_number) {
      job_->control->throws_in_hand.store(throws_before_ + throw_number, std::memory_order_relaxed);
      if (!stopped_ && job_->control->stop.load(std::memory_order_relaxed)) {
        stopped_ = app_->Click("Stop_clk");
      }
    };
  }

  if (resume_) {
    // The program as the checkpoint saved it (it was loaded once already, so it loads).
    StateReader in(resume_->program);
    std::uint64_t used = 0;
    if (!LoadProgram(in, app, *source_, used) || !source_->SkipReplayed(used)) {
      throw std::runtime_error("the checkpoint did not load a second time");
    }
    if (!random_throws_.Restore(resume_->random_throws.batches)) {
      throw std::runtime_error("the checkpoint's batch means do not load");
    }
    sampler_->Restore(resume_->random_throws.sampler);
    checkpoints_ = resume_->random_throws.checkpoints;
    facts_ = resume_->facts;
    test_ = resume_->position.test;
  }
}

// The runner's own events, handled where the window would handle a click.
void Runner::OnEvent() {
  Vardello& app = *app_;
  if (const int signal = PendingInterrupt(); signal != 0 && !facts_.interruption) {
    facts_.interruption = Interruption{signal, SignalName(signal), action_ + 1, action_text_, 0};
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
  for (const OutputFailure& failure : facts_.output_failures) {
    if (failure.option == option) return;
  }
  facts_.output_failures.push_back(OutputFailure{option, path, error});
  const bool running = app_ && app_->Form().Stop_clk.Visible();
  Notice(error + (running ? "; the run stops after the throw in hand" : ""));
  EndRun(Ending::OutputFailed);
  if (running) {
    app_->Stop_clk_Click();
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
  position.test = test_;
  position.in_test = test != nullptr;
  if (test != nullptr) position.test_in_hand = *test;
  position.log_bytes = log_.FlushedBytes();
  position.log_rows = log_.Rows();
  position.replay_consumed = source_->Replaying() ? source_->ReplayConsumed() : 0;
  const double start = platform_->MonotonicSeconds();
  const RandomThrowsState random_throws{random_throws_.Saved(), sampler_->Saved(), checkpoints_};
  const std::string text =
      CheckpointText(options_, facts_, position, random_throws, *app_, *source_);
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

void Runner::BeginTest() {
  throw_looked_at_ = 0;
  pending_fill_.clear();  // a fill cut short by a replay that ran out has no throw to follow
  fast_throws_before_ = app_->ThrowsMadeBy(ThrowRoad::kFast);
  watched_throws_before_ = app_->ThrowsMadeBy(ThrowRoad::kWatched);
  if (show_road_) {
    const RoadChoice road = app_->ChooseRoad();
    Notice("test " + std::to_string(test_) + " (" + action_text_ + ") takes the " +
           (road.road == ThrowRoad::kFast ? "fast" : "watched") + " road: " + road.reason);
  }
  if (progress_) progress_->BeginTest(test_, tests_, action_text_);
}

void Runner::EndTest() {
  if (!show_road_) return;
  const std::int64_t fast = app_->ThrowsMadeBy(ThrowRoad::kFast);
  const std::int64_t watched = app_->ThrowsMadeBy(ThrowRoad::kWatched);
  Notice("test " + std::to_string(test_) + " made " + std::to_string(fast - fast_throws_before_) +
         " throws on the fast road and " + std::to_string(watched - watched_throws_before_) +
         " one at a time");
}

void Runner::RunArmedTimer() {
  Vardello& app = *app_;
  // There is no event loop: the start button armed Timer1, so the runner fires it.
  while (app.Form().Timer1.Enabled() && app.Form().Timer1.Interval() > 0) {
    ++test_;
    BeginTest();
    app.Timer1_Timer();
    EndTest();
    throws_before_ += app.Settings().RollNumber;
  }
}

// The buttons of the plain actions are always there between two tests; one that is not is a
// fault of the runner, not of the command line.
void Runner::Press(const char* button) {
  if (!app_->Click(button)) {
    throw std::logic_error(std::string("the button ") + button + " could not be pressed");
  }
}

void Runner::Perform(const Action& action) {
  Vardello& app = *app_;
  switch (action.kind) {
    case ActionKind::Random:
    case ActionKind::Feed:
      // The window shows the new count at the test's first refresh.
      app.Settings().RepeatCount = action.count;
      Press(action.kind == ActionKind::Random ? "Start" : "CmdStartRandDistTest");
      break;
    case ActionKind::Sequence216:
      Press("Test1");
      break;
    case ActionKind::Reset:
      Press("Command1");
      break;
    case ActionKind::Pop:
      Press("CmdStartMostWorstBeginTest");
      break;
    case ActionKind::Press: {
      const Control* control = app.Form().Find(action.control, action.index);
      const char* fault = !control->Visible()   ? "is hidden"
                          : !control->Enabled() ? "is disabled"
                                                : nullptr;
      if (fault != nullptr || !app.Click(action.control, action.index)) {
        Notice("action '" + action.text + "': " + ControlName(action) + " " +
               (fault != nullptr ? fault : "cannot be pressed") +
               " at this moment; the remaining actions were not run");
        facts_.control_refused = action.text;
        EndRun(Ending::ControlRefused);
        return;
      }
      break;
    }
    case ActionKind::Type: {
      Control* control = app.Form().Find(action.control, action.index);
      const char* fault = !control->Visible()   ? "is hidden"
                          : !control->Enabled() ? "is disabled"
                                                : nullptr;
      if (fault != nullptr) {
        Notice("action '" + action.text + "': " + ControlName(action) + " " + fault +
               ": nobody can type into it; the remaining actions were not run");
        facts_.control_refused = action.text;
        EndRun(Ending::ControlRefused);
        return;
      }
      control->SetTextFromUser(action.typed);
      return;
    }
  }
  // The statistics of the random throws watch the random tests only.
  const bool random = action.kind == ActionKind::Random;
  if (random) sampler_->BeginRandomTest();
  RunArmedTimer();
  if (random) {
    sampler_->EndRandomTest();
    facts_.random_tests.push_back(test_);
  }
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
      const std::string text = DumpText(app_->Form());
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
    ResultsDocument report = CollectResults(*app_, facts_, random_throws_);
    report.checkpoints = checkpoints_;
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
  return facts_.output_failures.empty() ? kExitDone : kExitFailed;
}

int Runner::Run() {
  if (std::optional<int> status = Prepare()) return *status;
  if (!job_) InstallInterruptHandlers();
  StartUp();
  facts_.actions.clear();
  for (const Action& action : options_.actions) facts_.actions.push_back(action.text);
  facts_.update_exponent = options_.update_exponent;
  facts_.checkpoints = options_.checkpoints;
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
      if (facts_.interruption) {
        facts_.interruption->action = action_ + 1;
        facts_.interruption->action_text = action_text_;
        if (options_.checkpoint_path) WriteCheckpoint(nullptr);
      }
      between_actions_ = true;
      break;
    }
    try {
      if (continues_test) {
        // The test that was under way goes on from the throw the checkpoint saved.
        BeginTest();
        app_->ContinueTest(resume_->position.test_in_hand);
        EndTest();
        RunArmedTimer();
        // The sampler went on from where the checkpoint left it, within the random test.
        if (action.kind == ActionKind::Random) {
          sampler_->EndRandomTest();
          facts_.random_tests.push_back(test_);
        }
      } else {
        Perform(action);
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
               "fill in test " + std::to_string(test_) + " (" + action.text +
               "); stopped at once, no dump written");
        facts_.replay_fault = replay_->Error();
        EndRun(Ending::ReplayFault);
      } else {
        Notice("the replay file " + *facts_.replay_file +
               " ran out during the range test's queue fill in test " + std::to_string(test_) +
               " (" + action.text + "): the first counted throw after start-up or after " +
               "\"Reset Range Tests\" takes 5000 more throws from the file to fill the queue, " +
               "and the file holds " + std::to_string(source_->ReplayConsumed()) +
               " throws; stopped at once, no dump written");
        facts_.replay_ran_out = true;
        EndRun(Ending::ReplayRanOut);
      }
      write_dump = false;
      write_report = false;
      break;
    }
    if (ending_ == Ending::ControlRefused) break;
    ++facts_.actions_run;
    // A stopped replication runs none of its remaining actions.
    if (job_ && (stopped_ || job_->control->stop.load(std::memory_order_relaxed))) {
      stopped_ = stopped_ || action_ + 1 < options_.actions.size();
      break;
    }
    if (app_->replay_ran_out && replay_->CutByInterrupt()) {
      // The replay waited for its next throw when the interrupt came: stopped as by Stop.
      OnEvent();
      stopped_in_action_ = true;
      break;
    }
    if (app_->replay_ran_out) {
      if (replay_->Failed()) {
        Notice(replay_->Error() + ": the replay stopped there, " + Where());
        facts_.replay_fault = replay_->Error();
        EndRun(Ending::ReplayFault);
      } else {
        Notice("the replay file " + *facts_.replay_file + " ran out after " +
               std::to_string(source_->ReplayConsumed()) + " throws, " + Where());
        facts_.replay_ran_out = true;
        EndRun(Ending::ReplayRanOut);
      }
      break;
    }
    if (stopped_in_action_) {
      // Stopped in the middle of this action: it did not run to its end.
      --facts_.actions_run;
      break;
    }
    // Otherwise a stop that came as the action ended takes effect before the next one.
  }
  if (facts_.interruption) {
    Interruption& interruption = *facts_.interruption;
    // Stopped inside a test: the throws it made; between two actions: none of the next one.
    // (The run may also have done its last action as the interrupt came: then its throws.)
    const bool in_test = stopped_in_action_ || !between_actions_;
    interruption.throws = in_test ? ThrowsOfLastTest() : 0;
    Notice("interrupted by " + interruption.signal_name + " after " +
           std::to_string(interruption.throws) + " throws of action " +
           std::to_string(interruption.action) + " (" + interruption.action_text + ")");
  }
  if (!job_) StartCheckpointTimer(0);
  if (progress_) progress_->Finish();
  if (source_->Replaying()) facts_.replay_read = source_->ReplayConsumed();

  if (job_) {
    std::string error;
    int status = kExitDone;
    if (!log_.Close(error)) {
      streams_.err << "vardello-sim: " << error << '\n';
      status = kExitFailed;
    }
    if (!facts_.output_failures.empty()) status = kExitFailed;
    if (status == kExitDone && ending_ == Ending::ControlRefused) status = kExitBadArguments;
    job_->result.finished = !stopped_ && status == kExitDone && ending_ == Ending::Done;
    job_->result.counts = CountsOf(*app_);
    // The range experiment's counts of the random throws only, as the plain report tests
    // them: a 216 Test's enumeration is no sample. (First, Second and Both stay the boxes'.)
    ReplicationCounts& counts = job_->result.counts;
    const RangeCounts& random = random_throws_.Total();
    counts.throws = random.throws;
    counts.hits = random.hits;
    counts.cells_216 = random.cells;
    counts.map_numbers = random.map_numbers;
    counts.range_numbers = random.range_numbers;
    counts.gaps = random.gaps;
    if (job_->keep_dump) job_->result.dump = DumpText(app_->Form());
    return status;
  }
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
        status = 128 + facts_.interruption->signal;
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

ReplicationResult RunReplication(const SimOptions& options, std::int64_t replication,
                                 bool keep_dump, ReplicationControl& control) {
  std::istringstream no_input;
  std::ostringstream no_output;
  std::ostringstream messages;
  const SimStreams streams{no_input, no_output, messages, false};
  ReplicationJob job;
  job.replication = replication;
  job.keep_dump = keep_dump;
  job.control = &control;
  Runner runner(options, streams, std::nullopt, &job);
  const int status = runner.Run();
  // A replication that could not start (its log could not be opened) comes back unfinished,
  // with the reason in its messages.
  job.result.replication = replication;
  job.result.status = status;
  job.result.messages = messages.str();
  return std::move(job.result);
}

}  // namespace vardello
