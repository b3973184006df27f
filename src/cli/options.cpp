#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <sstream>
#include <system_error>

#include "core/utf8.h"

namespace vardello {

#ifndef VARDELLO_VERSION
#define VARDELLO_VERSION "0"
#endif

std::string_view SimVersion() { return VARDELLO_VERSION; }

namespace {

constexpr const char* kDescription =
    "Runs the Vardello test bench with no window: presses the window's buttons in the\n"
    "order of the ACTIONs, runs every test at full speed (delay 0) and reports what the\n"
    "window would show: the scoreboard, the hits panel and a chi-square goodness of fit.\n";

constexpr const char* kFooter =
    R"(ACTIONS (run in order on one program state, as clicks in the window would):
  random[:N]   "Start Random Test" with RepeatCount N (default 10000)
  216          "Start 216 Test" (the 216 ordered throws; RepeatCount becomes 216)
  feed[:N]     "Start Direct Random Feed Test" with RepeatCount N (default 10000)
  reset        "Reset Range Tests"
  pop          "Start Most Worst BeginTest" (arms or disarms the Most Worst Pop test)
  With no ACTION: random:10000. N is 1 to 999999990.

SEED: without --seed, S is taken from the clock and named in the report, so that the run
  can be repeated. The window reseeds at every test start; a seeded run never reseeds.

REPLAY FILE: one throw per line, three dice 1 to 6 separated by spaces, tabs or commas,
  at most 4096 bytes before the line ending; blank lines and lines starting with '#' are
  skipped, whatever their length. The file is read as its throws are needed, in constant
  memory. A regular file is first checked whole, so a bad line is named (FILE:LINE:)
  before anything runs; standard input or a pipe is checked as it is read, and a bad line
  there stops the run after the last good throw (status 2). The first counted throw after
  start-up or after a reset also takes the range test's 5000 queue-fill throws from it.

LOG: CSV with the header
  test,throw,die1,die2,die3,category,subcategory,map_number,range_number,first,second,hit

DUMP: one CONTROL.PROPERTY=VALUE line per property, sorted in byte order.

EXIT STATUS: 0 done; 1 an output could not be written; 2 bad arguments or a bad replay
  file (nothing run); 3 the replay file ran out.
)";

// Digits only, at most the range of an unsigned 64-bit number.
bool ParseUnsigned64(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The queue-size text is typed into a one-line box and written back into the dump, so it may
// hold no control character (no line break) and must be UTF-8.
bool IsOneLineUtf8(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return IsValidUtf8(text);
}

}  // namespace

std::optional<Action> ParseAction(std::string_view word, std::string& error) {
  Action action;
  action.text = std::string(word);
  const std::size_t colon = word.find(':');
  const std::string_view name = word.substr(0, colon);
  const bool has_count = colon != std::string_view::npos;
  if (name == "random" || name == "feed") {
    action.kind = name == "random" ? ActionKind::Random : ActionKind::Feed;
    action.count = kDefaultTestCount;
    if (has_count) {
      const std::string_view digits = word.substr(colon + 1);
      std::uint64_t n = 0;
      if (!ParseUnsigned64(digits, n) || n < 1 || n > static_cast<std::uint64_t>(kMaxTestCount)) {
        error = "action '" + action.text + "': N must be a whole number from 1 to " +
                std::to_string(kMaxTestCount);
        return std::nullopt;
      }
      action.count = static_cast<std::int32_t>(n);
    }
    return action;
  }
  if (!has_count) {
    if (word == "216") {
      action.kind = ActionKind::Sequence216;
      return action;
    }
    if (word == "reset") {
      action.kind = ActionKind::Reset;
      return action;
    }
    if (word == "pop") {
      action.kind = ActionKind::Pop;
      return action;
    }
  }
  error = "unknown action '" + action.text +
          "': the actions are random[:N], 216, feed[:N], reset and pop";
  return std::nullopt;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  SimOptions options;

  CLI::App app(kDescription, "vardello-sim");
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("vardello-sim ") + VARDELLO_VERSION);

  std::string seed_text;
  std::string replay;
  std::string queue_size;
  std::string log_path;
  std::string dump_path;
  std::string html_path;
  bool progress = false;
  bool no_progress = false;
  std::vector<std::string> words;

  // Exclusions and ranges are checked after parsing, so that the help stays plain.
  app.add_option("--seed", seed_text, "Seed the random source once from the unsigned 64-bit S")
      ->type_name("S");
  app.add_option("--replay", replay, "Take every random throw from FILE ('-': standard input)")
      ->type_name("FILE");
  app.add_option("--queue-size", queue_size,
                 "Type Q into the Queue Size box before the first action")
      ->type_name("Q");
  app.add_option("--update-exponent", options.update_exponent,
                 "UpdateExponent 0 to 3, by E more presses of \"Faster Speed\"")
      ->type_name("E");
  app.add_option("--log", log_path, "Write one CSV row per counted throw of every test")
      ->type_name("FILE");
  app.add_option("--dump", dump_path, "Write the window's state at the end ('-': stdout, first)")
      ->type_name("FILE");
  app.add_flag("--json", options.json, "Print the report as one JSON document");
  app.add_option("--html", html_path,
                 "Also write the report as one HTML page with charts (by vardello-report)")
      ->type_name("FILE");
  app.add_flag("--progress", progress, "Show a progress line on standard error");
  app.add_flag("--no-progress", no_progress,
               "Show none (default: a line only when standard error is a terminal)");
  app.add_option("ACTION", words, "What to press, in order (see ACTIONS)")->type_name("");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = app.exit(e, out, err);
    result.out = out.str();
    result.err = err.str();
    if (code != 0) result.err = "vardello-sim: " + result.err;
    result.exit_status = code == 0 ? 0 : 2;
    return result;
  }

  const auto fail = [&result](const std::string& message) {
    result.exit_status = 2;
    result.err = "vardello-sim: " + message + "\nRun with --help for more information.\n";
    return result;
  };

  if (app.count("--seed") > 0 && app.count("--replay") > 0) {
    return fail("--seed and --replay exclude each other: a replayed run draws no random numbers");
  }
  if (progress && no_progress) return fail("--progress and --no-progress exclude each other");
  if (options.update_exponent < 0 || options.update_exponent > 3) {
    return fail("--update-exponent: E must be 0, 1, 2 or 3");
  }
  if (app.count("--seed") > 0) {
    std::uint64_t seed = 0;
    if (!ParseUnsigned64(seed_text, seed)) {
      return fail("--seed: '" + seed_text + "' is not an unsigned 64-bit number");
    }
    options.seed = seed;
  }
  if (app.count("--replay") > 0) {
    if (replay.empty()) return fail("--replay: the file name is empty");
    options.replay_path = replay;
  }
  if (app.count("--queue-size") > 0) {
    if (!IsOneLineUtf8(queue_size)) {
      return fail("--queue-size: the text must be one line of UTF-8 text");
    }
    options.queue_size = queue_size;
  }
  if (app.count("--html") > 0) {
    if (html_path.empty()) return fail("--html: the file name is empty");
    options.html_path = html_path;
  }
  if (app.count("--log") > 0) {
    if (log_path.empty()) return fail("--log: the file name is empty");
    options.log_path = log_path;
  }
  if (app.count("--dump") > 0) {
    if (dump_path.empty()) return fail("--dump: the file name is empty");
    options.dump_path = dump_path;
  }
  if (progress) options.progress = true;
  if (no_progress) options.progress = false;

  for (const std::string& word : words) {
    std::string error;
    std::optional<Action> action = ParseAction(word, error);
    if (!action) return fail(error);
    options.actions.push_back(std::move(*action));
  }
  if (options.actions.empty()) {
    std::string unused;
    options.actions.push_back(*ParseAction("random", unused));
    options.actions.back().text = "random:" + std::to_string(kDefaultTestCount);
  }
  result.options = std::move(options);
  return result;
}

}  // namespace vardello
