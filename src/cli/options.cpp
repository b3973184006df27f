// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include "core/utf8.h"
#include "evidence/summary.h"

namespace vardello {

#ifndef VARDELLO_VERSION
// Turns the command line into a SimOptions to run with, or into an exit status and a text to
// print. ParseCommandLine lets CLI11 store the typed words in OptionTexts, and a few values
// straight in SimOptions, then hands both to TakeRunOptions, TakeReplicationOptions and
// TakeActions in that order, because the later ones read paths that the first has set. Those three
// return the first fault as a message, and an empty optional when all is well. ParseAction and
// ParseFaceWeights do the reverse: there an empty optional is the failure and 'error' holds the
// reason.
#define VARDELLO_VERSION "0"
#endif

// A build that defines the macro itself must give it a quoted string. The view points at a string
// literal, so it stays valid for the whole run, and --version prints the same macro.
std::string_view SimVersion() { return VARDELLO_VERSION; }

namespace {

// The adjacent literals join into one string, so each line has to carry its own line break.
constexpr const char* kDescription =
    "Runs the Vardello test bench with no window: presses the window's buttons in the\n"
    "order of the ACTIONs, runs every test at full speed (delay 0) and reports what the\n"
    "window would show: the scoreboard and the hits panel, then tests of the random\n"
    "throws, each with its p-value and a verdict (normal, unusual, suspicious, failed).\n";

// A raw string: line breaks and quotes print as typed, and a closing parenthesis directly followed
// by a double quote would end it early. Its numbers are written by hand: 10000 and 999999990
// repeat kDefaultTestCount and kMaxTestCount, and 60 repeats the default of checkpoint_every, so a
// change to one of those must be made here too.
constexpr const char* kFooter =
    R"(ACTIONS (run in order on one program state, as clicks in the window would):
  random[:N]   "Start Random Test" with RepeatCount N (default 10000)
  216          "Start 216 Test" (the 216 ordered throws; RepeatCount becomes 216)
  feed[:N]     "Start Direct Random Feed Test" with RepeatCount N (default 10000)
  reset        "Reset Range Tests"
  pop          "Start Most Worst BeginTest" (arms or disarms the Most Worst Pop test)
  press:NAME[(I)]
               presses the main window's button NAME (member I of a control array) as a
               click would, e.g. press:CmdShowPercent(1), press:Cmd216DisplayMode(4),
               press:Speed(0), press:Help. The button must exist and be visible and
               enabled at that moment. A start button (Start, Test1, CmdStartRandDistTest)
               runs its test with the current repeat count. Quote the word in a shell:
               'press:Speed(0)'.
  type:NAME[(I)]=TEXT
               replaces the text of the text box NAME as a user typing would, e.g.
               type:Hits(19)=1000. Neither press: nor type: refreshes the window.
  With no ACTION: random:10000. N is 1 to 999999990.

SUMMARY: the report opens with the answer, a line per question: the dice (the worst
  verdict of the tests of the counts against their chances, naming the test), the
  mechanism (the worst of the tests against fair dice, or "not tested" and why), the
  mapping (how far 37, 38 and the mean of 1-36 lie above 1/38 with fair dice and in this
  run, in percent of 1/38 with one standard error) and what was run.

SEED: without --seed, S is taken from the clock and named in the report, so that the run
  can be repeated. The window reseeds at every test start; a seeded run never reseeds.

REPLAY FILE: one throw per line, three dice 1 to 6 separated by spaces, tabs or commas,
  at most 4096 bytes before the line ending; blank lines and lines starting with '#' are
  skipped, whatever their length. The file is read as its throws are needed, in constant
  memory. A regular file is first checked whole, so a bad line is named (FILE:LINE:)
  before anything runs; standard input or a pipe is checked as it is read, and a bad line
  there stops the run after the last good throw (status 2). The first counted throw after
  start-up or after a reset also takes the range test's 5000 queue-fill throws from it.
  A log that --log wrote is read too: after its header line, its dice columns.

LOG: CSV, one row per throw drawn or counted, in the order drawn, under the header
  test,throw,die1,die2,die3,category,subcategory,map_number,range_number,first,second,hit:
  the test action (1, 2, ...), the throw in it, the dice, category 1 Seven-Outs,
  2 Tripple-Outs, 3 Tripples, 4 Pairs, 5 Singles, subcategory 8 Green, 9 Black, 10 Other
  Single, 11 4-5-6, 12 1-2-3 (empty for none), the map number 1-36 and range number 1-38
  (empty for a feed throw), then First, Second and the hit as 0 or 1. A row with the throw
  and every count empty (1,,4,2,6,,,,,,,) is a throw of the range test's queue fill, drawn
  in the step of the row before it and counted nowhere. Replayed with the same actions, a
  log gives the run that wrote it: a 216 Test passes over its own rows.

DUMP: one CONTROL.PROPERTY=VALUE line per property, sorted in byte order.

REPLICATIONS: --replications R runs the actions R times, each time on a fresh program (as
  a new window) with its own random stream of seed S; replication 1 is the plain run with
  --seed S. The report opens with the summary of the replications (the dice by the summed
  counts and by the spread of each test's p-values across the replications, the worst of
  both; the mechanism against fair dice with the spread between the replications as its
  variance) and --html writes their page. It gives the counts summed over the
  replications with their fits, every test of the random throws as a single run's report
  has them, and how the replications vary: the p-values of each fit of a replication's
  own counts (categories, sub-categories, 216 cells, map numbers 1-36, the map numbers of
  the throws not First or Second, First or Second x map number) with a Kolmogorov-Smirnov
  test of their uniformity and its verdict, and each share's mean with its standard error
  and 95% interval. The outputs
  are the same for any --jobs and any number of MPI processes (mpirun -n P vardello-sim
  ...). --replication-range A-B runs replications A to B only, for the jobs of an array;
  'vardello-sim merge FILE.json ...' joins their --json outputs into the report of one run
  (see MERGE).
  --dump writes the first replication's window, --dump-dir DIR every replication's
  (DIR/replication-NNNNNN.txt), --log-dir DIR every replication's log (.csv).

MERGE: vardello-sim merge [--allow-gaps] [--json] FILE.json ... reads the --json outputs
  of replicated runs of the same settings (the jobs of an array, each with
  --replication-range A-B) and writes to standard output the report of one run that holds
  all their replications, as text or, with --json, as JSON; --html FILE also writes its page. A replication given twice, or
  files of other settings, are refused (status 2); replications missing between them are
  refused too unless --allow-gaps is given, and then the report names them.

OUTPUTS: '-' is standard output for --log, --dump, --report (the default for the
  report) and --html; only one of them may use it. The dump, the report and the checkpoint are
  written whole to a temporary file in the same folder, then renamed over FILE, so FILE
  holds the old contents or the new, never a part. An output that names an input or
  another output (the same path or the same file) is refused before anything runs. The
  first write that fails stops the run as Stop would; the other outputs are still
  written, and the report names the one that failed.

INTERRUPTS: SIGINT, SIGTERM and SIGHUP press Stop: the test in hand ends after its
  throw, the remaining actions are not run, and the log, dump, checkpoint and report are
  written; the report (and its JSON) says "interrupted by SIGINT" (or SIGTERM, SIGHUP), as
  standard error does, for a plain run and for replications alike. A signal ignored when
  the program started (nohup, a job in the background) stays ignored. A wait for a replay's
  next line or a pause between throws ends at the interrupt. A second SIGINT ends the
  program at once; the log is
  cut back to its last whole row and no other file is left half-written.

CHECKPOINTS: --checkpoint FILE saves the whole state of the run every --checkpoint-every
  SECONDS (default 60) and when interrupted. Checkpoints never take more than 5% of the
  run: after one that took T seconds (a slow disk), the next waits at least 19 T, whatever
  --checkpoint-every says. --resume FILE continues that run, with the options it was
  started with (only --progress, --no-progress or --fail-on may be given beside it), and
  appends to its log. Resumed any number of times, the run ends with the same log,
  dump and report as the same run left alone. A run of replications keeps the finished
  replications that come first in order; a resume runs the others from their start and
  writes the same report, JSON and dumps as the run left alone.

EXIT STATUS:
  0    done: every action ran and every output was written
  1    an output could not be opened or written (when found before the run, nothing ran;
       during it, the run stopped at that write)
  2    bad arguments, a bad replay file, a damaged or foreign checkpoint, outputs that
       name an input or each other, or a press:/type: of a control that is missing,
       hidden or disabled; nothing ran, except that a bad line of a piped replay and a
       control hidden or disabled at its turn stop the run there
  3    the replay file ran out
  4    with --fail-on LEVEL: the run was done and every output written, and a verdict of
       the summary (the dice or the mechanism) is LEVEL or worse
  128+N  interrupted by signal N: 129 SIGHUP, 130 SIGINT, 143 SIGTERM
  An output that failed gives 1 whatever else happened.
)";

// Digits only, at most the range of an unsigned 64-bit number.
bool ParseUnsigned64(std::string_view text, std::uint64_t& value) {
  // This is what refuses 'random:', 'Speed()' and a range such as '-5', where the part before the
  // dash is empty.
  if (text.empty()) return false;
  // Signs, spaces and decimal points are refused here, so '+5' and '1e3' fail. Leading zeros pass:
  // 007 is 7.
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // from_chars reports a number too large for 64 bits through ec: 18446744073709551615 passes and
  // 18446744073709551616 does not. Callers with a tighter limit test it themselves afterwards.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Refuses ASCII control characters byte by byte, a tab as well as a line break, and leaves the
// rest to IsValidUtf8. The text of a type: action goes through the same test as --queue-size.
bool IsOneLineUtf8(std::string_view text) {
  for (char c : text) {
    // Where char is signed, a byte of 0x80 or more is negative and would count as below 0x20. The
    // cast keeps the bytes of multi-byte characters from being refused as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return IsValidUtf8(text);
}

// Starts from a weight of 1 for every face and overwrites the faces named, item by item between
// the commas: '2=0.5,6=3' gives 1, 0.5, 1, 1, 1, 3. The weights are relative and are not
// normalised here. The first bad item ends the parse, and the message quotes the whole text.
std::optional<std::array<double, 6>> ParseFaceWeights(std::string_view text, std::string& error) {
  std::array<double, 6> weights{1, 1, 1, 1, 1, 1};
  std::array<bool, 6> named{};
  const auto fail = [&error, text](const std::string& why) {
    error = "--loaded '" + std::string(text) + "': " + why;
    return std::nullopt;
  };
  if (text.empty()) return fail("name a face and its weight, as 6=1.02");
  std::size_t start = 0;
  // The test is <= so that an empty item after a trailing comma is still looked at and refused: in
  // '6=2,' the second item starts at 4, the size of the text. After a last item with no comma,
  // start becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    // With no further comma find returns npos, the largest possible size, and min turns that into
    // the end of the text.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t equals = item.find('=');
    // An equals sign at position 1 means that the face is a single character. As this is tested
    // first, item[0] exists when it is read, and substr(2) below stays in range.
    if (equals != 1 || item[0] < '1' || item[0] > '6') {
      return fail("each item is FACE=WEIGHT with a face 1 to 6, as 6=1.02");
    }
    const auto face = static_cast<std::size_t>(item[0] - '1');
    if (named[face]) return fail("face " + std::string(1, item[0]) + " is named twice");
    named[face] = true;
    const std::string_view number = item.substr(2);
    double weight = 0;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It stops at the
    // first character it cannot use, which is why end is compared with the end of the item:
    // '1.02x' is refused.
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), weight);
    // from_chars also reads 'inf' and 'nan'. The form !(weight > 0) refuses nan, for which the
    // comparison is false, together with zero and negative weights; isfinite refuses infinity.
    if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
        !(weight > 0) || !std::isfinite(weight)) {
      return fail("the weight of face " + std::string(1, item[0]) + " must be a positive number");
    }
    weights[face] = weight;
    start = comma + 1;
  }
  return weights;
}

namespace {

// NAME or NAME(I): a control of the main window, by the name and index the layout gives it.
bool ParseControl(std::string_view text, std::string& name, int& index) {
  // In 'CmdShowPercent(1)' open is 14 and the name is the 14 characters before it. Without a
  // parenthesis open is npos and substr takes the whole text.
  const std::size_t open = text.find('(');
  name = std::string(text.substr(0, open));
  if (name.empty()) return false;
  // Only the form of the name is tested, by ASCII ranges that do not depend on the locale. Whether
  // the window has such a control is not known here.
  for (char c : name) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  // -1 means that no index was written, which differs from '(0)'. Both name and index may have
  // changed when the function returns false, so a caller must not use them then.
  index = -1;
  if (open == std::string_view::npos) return true;
  // The text holds '(' at open, so a final ')' means at least open + 2 characters and the length
  // below cannot wrap. In 'Speed(0)' open is 5 and the size 8, which leaves one digit at position
  // 6.
  if (text.back() != ')') return false;
  const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
  std::uint64_t value = 0;
  // The limit also keeps the value within an int for the cast that follows.
  if (!ParseUnsigned64(digits, value) || value > 10000) return false;
  index = static_cast<int>(value);
  return true;
}

}  // namespace

// Looks for the press: and type: prefixes before it splits the word at a colon, because a typed
// text may hold colons of its own. The word is stored in action.text first, so that every message
// can name it.
std::optional<Action> ParseAction(std::string_view word, std::string& error) {
  Action action;
  action.text = std::string(word);
  // With position 0, rfind can match only at the start, so this tests for a prefix without
  // searching the rest of the word.
  if (word.rfind("press:", 0) == 0) {
    action.kind = ActionKind::Press;
    if (!ParseControl(word.substr(6), action.control, action.index)) {
      error = "action '" + action.text + "': press:NAME or press:NAME(I) names a button";
      return std::nullopt;
    }
    return action;
  }
  if (word.rfind("type:", 0) == 0) {
    action.kind = ActionKind::Type;
    // The first equals sign ends the control, so the typed text may hold more of them. In
    // 'type:Hits(19)=1000' it is at 13, which leaves 'Hits(19)' from position 5 and '1000' after
    // it. The prefix holds no equals sign, so equals - 5 cannot wrap.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos ||
        !ParseControl(word.substr(5, equals - 5), action.control, action.index)) {
      error = "action '" + action.text + "': type:NAME=TEXT or type:NAME(I)=TEXT names a text box";
      return std::nullopt;
    }
    action.typed = std::string(word.substr(equals + 1));
    if (!IsOneLineUtf8(action.typed)) {
      error = "action '" + action.text + "': the text must be one line of UTF-8 text";
      return std::nullopt;
    }
    return action;
  }
  const std::size_t colon = word.find(':');
  const std::string_view name = word.substr(0, colon);
  // A colon counts even with nothing after it, so 'random:' is refused rather than given the
  // default count.
  const bool has_count = colon != std::string_view::npos;
  if (name == "random" || name == "feed") {
    action.kind = name == "random" ? ActionKind::Random : ActionKind::Feed;
    action.count = kDefaultTestCount;
    if (has_count) {
      const std::string_view digits = word.substr(colon + 1);
      std::uint64_t n = 0;
      // The limit is tested while n is still 64 bits wide; the cast to 32 bits below then sees
      // only values that fit.
      if (!ParseUnsigned64(digits, n) || n < 1 || n > static_cast<std::uint64_t>(kMaxTestCount)) {
        error = "action '" + action.text + "': N must be a whole number from 1 to " +
                std::to_string(kMaxTestCount);
        return std::nullopt;
      }
      action.count = static_cast<std::int32_t>(n);
    }
    return action;
  }
  // These words take no count, so '216:5' and 'reset:1' fall through to the message for an unknown
  // action.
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
          "': the actions are random[:N], 216, feed[:N], reset, pop, press:NAME[(I)] and "
          "type:NAME[(I)]=TEXT";
  return std::nullopt;
}

namespace {

// The options' texts as typed, before they are checked and taken into SimOptions.
struct OptionTexts {
  // Numbers are kept as text so that ParseUnsigned64 decides what counts as a number, and so that
  // the message for a bad seed can quote what was typed.
  std::string seed_text;
  std::string replay;
  std::string queue_size;
  std::string log_path;
  std::string dump_path;
  std::string loaded;
  std::string html_path;
  std::string report_path;
  std::string checkpoint_path;
  std::string resume_path;
  // Two flags, because giving neither is a third case: SimOptions::progress then stays unset.
  bool progress = false;
  bool no_progress = false;
  std::vector<std::string> words;
  std::string replications_text;
  std::string range_text;
  std::string jobs_text;
  std::string dump_dir;
  std::string log_dir;
  std::string fail_on;
};

// Every option and its help; exclusions and ranges are checked after parsing, so that the help
// stays plain.
void DeclareOptions(CLI::App& app, OptionTexts& t, SimOptions& options) {
  // CLI11 keeps references to the variables bound here and writes to them during the parse, so t
  // and options must still be alive and in the same place when app.parse runs.
  app.add_option("--seed", t.seed_text, "Seed the random source once from the unsigned 64-bit S")
      ->type_name("S");
  app.add_option("--replay", t.replay, "Take every random throw from FILE ('-': standard input)")
      ->type_name("FILE");
  app.add_option("--queue-size", t.queue_size,
                 "Type Q into the Queue Size box before the first action")
      ->type_name("Q");
  // Bound straight to an int, so CLI11 itself refuses text that is not a number. The range is
  // tested in TakeRunOptions.
  app.add_option("--update-exponent", options.update_exponent,
                 "UpdateExponent 0 to 3, by E more presses of \"Faster Speed\"")
      ->type_name("E");
  app.add_option("--loaded", t.loaded,
                 "Throw loaded dice: face F weighs W against 1 for the others (as 6=1.02)")
      ->type_name("F=W,...");
  app.add_option("--log", t.log_path, "Write one CSV row per counted throw ('-': stdout)")
      ->type_name("FILE");
  app.add_option("--dump", t.dump_path, "Write the window's state at the end ('-': stdout)")
      ->type_name("FILE");
  app.add_option("--report", t.report_path, "Write the report to FILE (default '-': stdout)")
      ->type_name("FILE");
  app.add_flag("--json", options.json, "Write the report as one JSON document");
  app.add_option("--checkpoint", t.checkpoint_path, "Save the whole state of the run to FILE")
      ->type_name("FILE");
  app.add_option("--checkpoint-every", options.checkpoint_every,
                 "Seconds between two checkpoints (default 60)")
      ->type_name("SECONDS");
  app.add_option("--resume", t.resume_path, "Continue the run saved in the checkpoint FILE")
      ->type_name("FILE");
  app.add_flag("--checkpoints", options.checkpoints,
               "Test the random throws again at every doubling, 2^10 throws on");
  app.add_option("--html", t.html_path,
                 "Also write the report as one HTML page with charts, by vardello-report "
                 "('-': stdout)")
      ->type_name("FILE");
  app.add_flag("--progress", t.progress, "Show a progress line on standard error");
  app.add_flag("--no-progress", t.no_progress,
               "Show none (default: a line only when standard error is a terminal)");
  app.add_option("--replications", t.replications_text,
                 "Run the actions R times, each on a fresh program with its own stream")
      ->type_name("R");
  app.add_option("--jobs", t.jobs_text, "Run J replications at once (default: every processor)")
      ->type_name("J");
  app.add_option("--replication-range", t.range_text,
                 "Run only replications A to B of the seed (one job of an array)")
      ->type_name("A-B");
  app.add_option("--dump-dir", t.dump_dir, "Write every replication's dump into DIR")
      ->type_name("DIR");
  app.add_option("--log-dir", t.log_dir, "Write every replication's log into DIR")
      ->type_name("DIR");
  app.add_option("--fail-on", t.fail_on,
                 "Exit with status 4 when a verdict of the summary is LEVEL or worse (unusual, "
                 "suspicious or failed)")
      ->type_name("LEVEL");
  // A name without dashes makes this a positional argument, and binding it to a vector lets it
  // take any number of words, kept in the order typed.
  app.add_option("ACTION", t.words, "What to press, in order (see ACTIONS)")->type_name("");
}

// Gives the three Take functions one way to report a fault: a filled optional is the message to
// print. Callers must read a value as failure here, unlike the result of ParseAction.
std::optional<std::string> Refused(std::string message) { return message; }

// The options of any run: the throws' source, the outputs, checkpoint and resume. The first
// fault found, if any.
std::optional<std::string> TakeRunOptions(const CLI::App& app, const OptionTexts& t,
                                          SimOptions& options) {
  const auto fail = Refused;
  // count tells an option given with an empty text from one that was not given, which the strings
  // alone cannot show. The tests below rely on it to refuse an empty file name instead of ignoring
  // the option.
  if (app.count("--seed") > 0 && app.count("--replay") > 0) {
    return fail("--seed and --replay exclude each other: a replayed run draws no random numbers");
  }
  if (app.count("--loaded") > 0 && app.count("--replay") > 0) {
    return fail("--loaded and --replay exclude each other: a replayed run draws no dice");
  }
  if (app.count("--loaded") > 0) {
    std::string error;
    options.face_weights = ParseFaceWeights(t.loaded, error);
    if (!options.face_weights) return fail(error);
  }
  if (t.progress && t.no_progress) return fail("--progress and --no-progress exclude each other");
  // Runs whether or not the option was given, since the default of 0 passes.
  if (options.update_exponent < 0 || options.update_exponent > 3) {
    return fail("--update-exponent: E must be 0, 1, 2 or 3");
  }
  if (app.count("--seed") > 0) {
    std::uint64_t seed = 0;
    if (!ParseUnsigned64(t.seed_text, seed)) {
      return fail("--seed: '" + t.seed_text + "' is not an unsigned 64-bit number");
    }
    options.seed = seed;
  }
  if (app.count("--replay") > 0) {
    if (t.replay.empty()) return fail("--replay: the file name is empty");
    options.replay_path = t.replay;
  }
  if (app.count("--queue-size") > 0) {
    if (!IsOneLineUtf8(t.queue_size)) {
      return fail("--queue-size: the text must be one line of UTF-8 text");
    }
    options.queue_size = t.queue_size;
  }
  if (app.count("--fail-on") > 0) {
    // A name that VerdictFromName does not know gives no value. Normal is refused as well: it is
    // the mildest level, so any verdict would be that or worse.
    options.fail_on = VerdictFromName(t.fail_on);
    if (!options.fail_on || *options.fail_on == Verdict::Normal) {
      return fail("--fail-on: LEVEL must be unusual, suspicious or failed, not '" + t.fail_on +
                  "'");
    }
  }
  if (app.count("--html") > 0) {
    if (t.html_path.empty()) return fail("--html: the file name is empty");
    options.html_path = t.html_path;
  }
  if (app.count("--log") > 0) {
    if (t.log_path.empty()) return fail("--log: the file name is empty");
    options.log_path = t.log_path;
  }
  if (app.count("--dump") > 0) {
    if (t.dump_path.empty()) return fail("--dump: the file name is empty");
    options.dump_path = t.dump_path;
  }
  if (app.count("--report") > 0) {
    if (t.report_path.empty()) return fail("--report: the file name is empty");
    options.report_path = t.report_path;
  }
  if (app.count("--checkpoint") > 0) {
    if (t.checkpoint_path.empty() || t.checkpoint_path == "-") {
      return fail("--checkpoint: give a file name (standard output cannot be replaced whole)");
    }
    options.checkpoint_path = t.checkpoint_path;
  }
  // Written as a negated range so that nan, for which both comparisons are false, is refused too.
  // The default of 60 passes, so no test for the option itself is needed.
  if (!(options.checkpoint_every >= 0.001 && options.checkpoint_every <= 1e9)) {
    return fail("--checkpoint-every: SECONDS must be a number from 0.001 to 1000000000");
  }
  // Reads checkpoint_path, so it must stay after the block that sets it.
  if (app.count("--checkpoint-every") > 0 && !options.checkpoint_path) {
    return fail("--checkpoint-every needs --checkpoint FILE");
  }
  if (app.count("--resume") > 0) {
    if (t.resume_path.empty()) return fail("--resume: the file name is empty");
    // The run goes on as it was started: its options are in the checkpoint.
    for (const CLI::Option* option : app.get_options()) {
      const std::string name = option->get_name();
      if (option->count() == 0 || name == "--resume" || name == "--progress" ||
          name == "--no-progress" || name == "--fail-on") {
        continue;
      }
      return fail("--resume takes the run's options and actions from the checkpoint; " +
                  (name.empty() ? std::string("ACTION") : name) + " cannot be given beside it");
    }
    options.resume_path = t.resume_path;
  }
  // An unset optional compares unequal to any string, so no test for a value is needed first.
  if (options.log_path == "-" && options.checkpoint_path) {
    return fail("--checkpoint needs a log file that can be cut back on resume, not --log -");
  }
  if (options.replay_path && *options.replay_path == "-" && options.checkpoint_path) {
    return fail(
        "--checkpoint needs a replay file that can be read again: standard input "
        "cannot be resumed");
  }
  {
    // One stream cannot carry two documents.
    std::vector<std::string> on_stdout;
    if (options.log_path == "-") on_stdout.push_back("--log -");
    if (options.dump_path == "-") on_stdout.push_back("--dump -");
    if (options.html_path == "-") on_stdout.push_back("--html -");
    // An unset report path means standard output, so the report takes the stream by default.
    // '--log -' alone makes two entries and is refused; '--log - --report r.txt' makes one and
    // passes.
    if (!options.report_path || *options.report_path == "-") {
      on_stdout.push_back(options.report_path ? "--report -" : "the report");
    }
    if (on_stdout.size() > 1 && !options.resume_path) {
      // Only the first two users of the stream are named, even when there are more.
      return fail(on_stdout[0] + " and " + on_stdout[1] +
                  " would both go to standard output; give one of them a file (the report: "
                  "--report FILE)");
    }
  }
  return std::nullopt;
}

// The options of a run of replications, and what they exclude.
std::optional<std::string> TakeReplicationOptions(const CLI::App& app, const OptionTexts& t,
                                                  SimOptions& options) {
  const auto fail = Refused;
  // Sets only replication_last; replication_first keeps its default, so R = 5 means replications 1
  // to 5. R = 1 leaves Replicated() false, and the run is a plain one.
  if (app.count("--replications") > 0) {
    std::uint64_t r = 0;
    if (!ParseUnsigned64(t.replications_text, r) || r < 1 ||
        r > static_cast<std::uint64_t>(kMaxReplications)) {
      return fail("--replications: R must be a whole number from 1 to " +
                  std::to_string(kMaxReplications));
    }
    options.replication_last = static_cast<std::int64_t>(r);
  }
  if (app.count("--replication-range") > 0) {
    if (app.count("--replications") > 0) {
      return fail(
          "--replications and --replication-range exclude each other: A-B names the "
          "replications to run");
    }
    // The first dash splits the text: '5-8' gives 5 and 8, and '7-7' a single replication. In
    // '5-8-9' the second part is '8-9', which is not a number, so the text is refused.
    const std::size_t dash = t.range_text.find('-');
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (dash == std::string::npos || !ParseUnsigned64(t.range_text.substr(0, dash), a) ||
        !ParseUnsigned64(t.range_text.substr(dash + 1), b) || a < 1 || b < a ||
        b > static_cast<std::uint64_t>(kMaxReplications)) {
      return fail("--replication-range: '" + t.range_text +
                  "' is not A-B with 1 <= A <= B <= " + std::to_string(kMaxReplications));
    }
    // b is within kMaxReplications and a is not above b, so both fit the signed fields.
    options.replication_first = static_cast<std::int64_t>(a);
    options.replication_last = static_cast<std::int64_t>(b);
    // Makes Replicated() true even for 1-1, so that a job with a single replication still counts
    // as a share of a larger run.
    options.replication_range_given = true;
  }
  if (app.count("--jobs") > 0) {
    std::uint64_t j = 0;
    if (!ParseUnsigned64(t.jobs_text, j) || j < 1 || j > static_cast<std::uint64_t>(kMaxJobs)) {
      return fail("--jobs: J must be a whole number from 1 to " + std::to_string(kMaxJobs));
    }
    options.jobs = static_cast<int>(j);
  }
  if (app.count("--dump-dir") > 0) {
    if (t.dump_dir.empty()) return fail("--dump-dir: the folder name is empty");
    options.dump_dir = t.dump_dir;
  }
  if (app.count("--log-dir") > 0) {
    if (t.log_dir.empty()) return fail("--log-dir: the folder name is empty");
    options.log_dir = t.log_dir;
  }
  // Replicated() depends on the fields set above, and the two paths on TakeRunOptions, so these
  // tests must come after both. Unlike --log, --dump is not excluded.
  if (options.Replicated() && options.replay_path) {
    return fail(
        "--replay runs one program on the recorded throws: it takes no --replications "
        "or --replication-range");
  }
  if (options.Replicated() && options.log_path) {
    return fail(
        "--log writes one program's throws: with replications give --log-dir DIR for "
        "a log per replication");
  }
  // '--replications 1 --log-dir d' is refused here, because one replication without a range is a
  // plain run. When both folders are given, the message names --log-dir.
  if (!options.Replicated() && (options.log_dir || options.dump_dir)) {
    return fail(std::string(options.log_dir ? "--log-dir" : "--dump-dir") +
                " needs replications: --replications R above 1, or --replication-range A-B");
  }

  return std::nullopt;
}

// The actions, in order; the default test when none is given (and nothing is resumed).
std::optional<std::string> TakeActions(const OptionTexts& t, SimOptions& options) {
  const auto fail = Refused;
  // The first bad word ends the loop. Actions already appended stay in options, but
  // ParseCommandLine does not return those options after a fault.
  for (const std::string& word : t.words) {
    std::string error;
    std::optional<Action> action = ParseAction(word, error);
    if (!action) return fail(error);
    options.actions.push_back(std::move(*action));
  }
  // With --resume the list stays empty: the actions come from the checkpoint, and TakeRunOptions
  // has already refused any given beside it.
  if (options.actions.empty() && !options.resume_path) {
    std::string unused;
    // ParseAction accepts the bare word random, so its result is read without a test. The text is
    // then rewritten as random:10000, the form a user would type to ask for the same count.
    options.actions.push_back(*ParseAction("random", unused));
    options.actions.back().text = "random:" + std::to_string(kDefaultTestCount);
  }
  return std::nullopt;
}

}  // namespace

// result.options is filled only at the end, once the last check has passed. Every earlier return
// leaves it empty, so a caller can tell from it whether to run or to print the texts and exit.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  SimOptions options;

  CLI::App app(kDescription, "vardello-sim");
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("vardello-sim ") + VARDELLO_VERSION);

  OptionTexts texts;
  DeclareOptions(app, texts, options);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    // CLI11 throws for --help and --version too; exit then returns 0 and writes their text to out.
    // Its codes for real errors differ by kind, and all of them become status 2 below.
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

  if (std::optional<std::string> fault = TakeRunOptions(app, texts, options)) return fail(*fault);
  if (std::optional<std::string> fault = TakeReplicationOptions(app, texts, options)) {
    return fail(*fault);
  }
  // TakeRunOptions has refused both flags together, so at most one of these lines takes effect.
  // With neither flag, progress stays unset.
  if (texts.progress) options.progress = true;
  if (texts.no_progress) options.progress = false;
  if (std::optional<std::string> fault = TakeActions(texts, options)) return fail(*fault);
  result.options = std::move(options);
  return result;
}

}  // namespace vardello
