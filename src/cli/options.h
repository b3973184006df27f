#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardello {

// What one action of the command line presses in the window.
enum class ActionKind { Random, Sequence216, Feed, Reset, Pop, Press, Type };

struct Action {
  ActionKind kind = ActionKind::Random;
  std::int32_t count = 0;  // RepeatCount of a random or feed test; 0 for the others
  std::string text;        // as written on the command line, for messages and the report
  // press: and type: name a control of the main window, and type: the text it types.
  std::string control;
  int index = -1;  // the member of a control array; -1 for a single control
  std::string typed;
  bool IsTest() const {
    return kind == ActionKind::Random || kind == ActionKind::Sequence216 ||
           kind == ActionKind::Feed;
  }
};

inline constexpr std::int32_t kDefaultTestCount = 10000;
inline constexpr std::int32_t kMaxTestCount = 999999990;

struct SimOptions {
  std::optional<std::uint64_t> seed;
  std::optional<std::string> replay_path;  // "-": standard input
  std::optional<std::string> queue_size;   // the text typed into Hits(19)
  int update_exponent = 0;
  std::optional<std::string> log_path;     // "-": standard output
  std::optional<std::string> dump_path;    // "-": standard output
  std::optional<std::string> report_path;  // unset or "-": standard output
  bool json = false;
  std::optional<std::string> html_path;  // the HTML report, written by vardello-report
  std::optional<std::string> checkpoint_path;
  double checkpoint_every = 60;            // seconds
  std::optional<std::string> resume_path;  // the run's options come from the checkpoint
  std::optional<bool> progress;            // unset: on when standard error is a terminal
  std::vector<Action> actions;             // never empty after parsing
};

// The outcome of reading the command line: either options to run with, or an exit right away
// (--help and --version with status 0 and their text for standard output; a bad argument with
// status 2 and a message for standard error).
struct ParsedCommandLine {
  std::optional<SimOptions> options;
  int exit_status = 0;
  std::string out;
  std::string err;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// One ACTION word: random[:N], 216, feed[:N], reset, pop, press:NAME[(I)], type:NAME[(I)]=TEXT.
// Returns nothing and sets `error` when the word is none of them.
std::optional<Action> ParseAction(std::string_view word, std::string& error);

std::string_view SimVersion();

}  // namespace vardello
