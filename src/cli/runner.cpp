#include "cli/runner.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/vardello.h"
#include "cli/csv_log.h"
#include "cli/headless_platform.h"
#include "cli/html_report.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "core/random_source.h"
#include "core/replay_reader.h"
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

// A dump file is checked before anything runs, so that a long run does not end in a path
// that cannot be written; it is written only at the end, and removed again when the run
// ends without a dump and the file did not exist before.
class DumpTarget {
 public:
  bool Check(const std::string& path, std::string& error) {
    path_ = path;
    if (path == "-") return true;
    std::error_code ec;
    existed_ = std::filesystem::exists(path, ec);
    if (std::filesystem::is_directory(path, ec)) {
      error = path + ": is a directory, the dump cannot be written there";
      return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) {
      error = path + ": cannot write the dump: " + std::strerror(errno);
      return false;
    }
    std::fclose(f);
    return true;
  }

  bool Write(const std::string& text, std::ostream& out, std::string& error) {
    if (path_ == "-") {
      out << text << std::flush;
      return static_cast<bool>(out);
    }
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      error = path_ + ": writing the dump failed";
      return false;
    }
    return true;
  }

  void Abandon() {
    if (path_ != "-" && !existed_) {
      std::error_code ec;
      std::filesystem::remove(path_, ec);
    }
  }

 private:
  std::string path_;
  bool existed_ = false;
};

class Runner {
 public:
  Runner(const SimOptions& options, const SimStreams& streams)
      : options_(options), streams_(streams) {}

  int Run();

 private:
  bool Prepare();
  void StartUp();
  // Presses what the action presses and, for a test, runs the armed timer; false when the
  // replay file ran out.
  bool Perform(const Action& action);
  void RunArmedTimer();
  void Notice(const std::string& text) {
    if (progress_) progress_->Finish();
    streams_.err << "vardello-sim: " << text << '\n' << std::flush;
  }

  const SimOptions& options_;
  const SimStreams& streams_;
  RunFacts facts_;
  std::unique_ptr<ReplayFile> replay_;
  CsvLog log_;
  std::optional<DumpTarget> dump_;
  std::optional<ProgressLine> progress_;
  std::optional<HeadlessPlatform> platform_;
  std::optional<RandomSource> source_;
  std::unique_ptr<Vardello> app_;
  std::optional<std::string> report_program_;
  int test_ = 0;  // number of the test action under way, from 1
  int tests_ = 0;
};

bool Runner::Prepare() {
  std::string error;
  if (options_.html_path) {
    // Found before anything runs, so that a long run does not end without its page.
    report_program_ = FindReportProgram();
    if (!report_program_) {
      streams_.err << "vardello-sim: --html needs vardello-report, which is neither beside this "
                      "program nor on the PATH\n";
      return false;
    }
  }
  if (options_.replay_path) {
    replay_ = ReplayFile::Open(*options_.replay_path, streams_.in, error);
    if (!replay_) {
      streams_.err << "vardello-sim: " << error << '\n';
      return false;
    }
    facts_.replay_file = *options_.replay_path;
    facts_.replay_total = replay_->TotalThrows();
  }
  if (options_.dump_path) {
    dump_.emplace();
    if (!dump_->Check(*options_.dump_path, error)) {
      streams_.err << "vardello-sim: " << error << '\n';
      return false;
    }
  }
  if (options_.log_path && !log_.Open(*options_.log_path, error)) {
    streams_.err << "vardello-sim: " << error << '\n';
    if (dump_) dump_->Abandon();
    return false;
  }
  return true;
}

void Runner::StartUp() {
  platform_.emplace(streams_.err);
  if (options_.replay_path) {
    source_.emplace(RandomSource::FromThrowStream(*replay_));
  } else {
    facts_.seed = options_.seed ? *options_.seed : SeedFromClock();
    facts_.seed_from_clock = !options_.seed;
    // Seeded once: a seeded source ignores the reseeding at every test start.
    source_.emplace(RandomSource::FromSeed(*facts_.seed));
  }
  app_ = std::make_unique<Vardello>(*platform_, *source_);
  Vardello& app = *app_;
  app.Form().decimal_separator = '.';
  app.Form_Load();

  // Full speed as a user reaches it, so that the captions, Delay_time and Text7 read as the
  // window would show them.
  for (int press = 0; app.Settings().DelayMs != 0; ++press) {
    if (press == kMostSpeedPresses) throw std::logic_error("\"Faster Speed\" never reached 0");
    app.Click("Speed", 1);
  }
  for (int step = 0; step < options_.update_exponent; ++step) app.Click("Speed", 1);
  if (options_.queue_size) app.Form().Hits(19).SetTextFromUser(*options_.queue_size);

  for (const Action& action : options_.actions) tests_ += action.IsTest() ? 1 : 0;
  const bool show_progress = options_.progress.value_or(streams_.err_is_terminal);
  if (show_progress) progress_.emplace(streams_.err, streams_.err_is_terminal);
  // The plain run pays nothing per throw: the observer exists only when something watches.
  if (log_.IsOpen() || progress_) {
    app.throw_observer = [this](const CountedThrow& counted) {
      if (log_.IsOpen()) log_.Write(test_, counted);
      if (progress_) progress_->Tick(counted.throw_number, app_->Settings().RepeatCount);
    };
  }
}

void Runner::RunArmedTimer() {
  Vardello& app = *app_;
  // There is no event loop: the start button armed Timer1, so the runner fires it.
  while (app.Form().Timer1.Enabled() && app.Form().Timer1.Interval() > 0) app.Timer1_Timer();
}

bool Runner::Perform(const Action& action) {
  Vardello& app = *app_;
  const char* button = nullptr;
  switch (action.kind) {
    case ActionKind::Random:
      button = "Start";
      break;
    case ActionKind::Sequence216:
      button = "Test1";
      break;
    case ActionKind::Feed:
      button = "CmdStartRandDistTest";
      break;
    case ActionKind::Reset:
      button = "Command1";
      break;
    case ActionKind::Pop:
      button = "CmdStartMostWorstBeginTest";
      break;
  }
  if (action.IsTest()) {
    ++test_;
    // The window shows the new count at the test's first refresh.
    if (action.kind != ActionKind::Sequence216) app.Settings().RepeatCount = action.count;
    if (progress_) progress_->BeginTest(test_, tests_, action.text);
  }
  if (!app.Click(button)) {
    throw std::logic_error(std::string("the button ") + button + " could not be pressed");
  }
  if (action.IsTest()) RunArmedTimer();
  return !app.replay_ran_out;
}

int Runner::Run() {
  if (!Prepare()) return kExitBadArguments;
  StartUp();
  for (const Action& action : options_.actions) facts_.actions.push_back(action.text);
  facts_.queue_size = options_.queue_size;
  facts_.update_exponent = options_.update_exponent;

  int status = kExitDone;
  bool write_dump = true;
  bool write_report = true;
  for (const Action& action : options_.actions) {
    bool complete = false;
    try {
      complete = Perform(action);
    } catch (const ReplayExhausted&) {
      if (replay_->Failed()) {
        Notice(replay_->Error() + ": the replay stopped there, during the range test's queue " +
               "fill in test " + std::to_string(test_) + " (" + action.text +
               "); stopped at once, no dump written");
        facts_.replay_fault = replay_->Error();
        status = kExitBadArguments;
      } else {
        Notice("the replay file " + *facts_.replay_file +
               " ran out during the range test's queue fill in test " + std::to_string(test_) +
               " (" + action.text + "): the first counted throw after start-up or after " +
               "\"Reset Range Tests\" takes 5000 more throws from the file to fill the queue, " +
               "and the file holds " + std::to_string(source_->ReplayConsumed()) +
               " throws; stopped at once, no dump written");
        facts_.replay_ran_out = true;
        status = kExitReplayRanOut;
      }
      write_dump = false;
      write_report = false;
      break;
    }
    ++facts_.actions_run;
    if (!complete) {
      std::int64_t counted = 0;
      for (int i = 1; i <= 5; ++i) counted += app_->Stats()(i).Count;
      const std::string where =
          "in test " + std::to_string(test_) + " (" + action.text + ") after its throw " +
          std::to_string(counted) + "; that test stopped there" +
          (facts_.actions_run < options_.actions.size() ? " and the remaining actions were not run"
                                                        : "");
      if (replay_->Failed()) {
        Notice(replay_->Error() + ": the replay stopped there, " + where);
        facts_.replay_fault = replay_->Error();
        status = kExitBadArguments;
      } else {
        Notice("the replay file " + *facts_.replay_file + " ran out after " +
               std::to_string(source_->ReplayConsumed()) + " throws, " + where);
        facts_.replay_ran_out = true;
        status = kExitReplayRanOut;
      }
      break;
    }
  }
  if (progress_) progress_->Finish();
  if (source_->Replaying()) facts_.replay_read = source_->ReplayConsumed();

  std::string error;
  if (!log_.Close(error)) {
    streams_.err << "vardello-sim: " << error << '\n';
    status = kExitFailed;
  }
  if (dump_) {
    if (!write_dump) {
      dump_->Abandon();
    } else if (!dump_->Write(DumpText(app_->Form()), streams_.out, error)) {
      streams_.err << "vardello-sim: " << error << '\n';
      status = kExitFailed;
    }
  }
  if (write_report) {
    const SimReport report = CollectReport(*app_, facts_);
    streams_.out << (options_.json ? ReportJson(report) : ReportText(report)) << std::flush;
    if (!streams_.out) {
      streams_.err << "vardello-sim: writing the report failed\n";
      status = kExitFailed;
    }
    if (options_.html_path &&
        !WriteHtmlReport(*report_program_, ReportJson(report), *options_.html_path, error)) {
      streams_.err << "vardello-sim: " << error << '\n';
      status = kExitFailed;
    }
  }
  return status;
}

}  // namespace

int RunSimWith(const SimOptions& options, const SimStreams& streams) {
  Runner runner(options, streams);
  return runner.Run();
}

int RunSim(int argc, const char* const* argv, const SimStreams& streams) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  streams.out << parsed.out;
  streams.err << parsed.err;
  if (!parsed.options) return parsed.exit_status;
  return RunSimWith(*parsed.options, streams);
}

}  // namespace vardello
