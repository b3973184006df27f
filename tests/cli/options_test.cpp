// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardello {
namespace {

// Puts the program name in front, where argv[0] stands, so a test lists only the arguments proper.
// The pointers borrow from args, which is taken by value and lives until the call returns. No null
// pointer closes argv, so the parser has to stop at the count.
ParsedCommandLine Parse(std::vector<std::string> args) {
  std::vector<const char*> argv = {"vardello-sim"};
  // The loop takes a reference because the c_str() of a copy would dangle after its iteration.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// A bare random or feed gets the count 10000, a number after the colon replaces it, and the
// actions that take no number carry 0. The accepted maximum is 999999990: the test below has
// 999999991 refused.
TEST(ParseActionTest, GoodActions) {
  struct Case {
    const char* word;
    ActionKind kind;
    std::int32_t count;
  };
  const Case cases[] = {
      {"random", ActionKind::Random, 10000},
      {"random:1", ActionKind::Random, 1},
      {"random:999999990", ActionKind::Random, 999999990},
      {"feed", ActionKind::Feed, 10000},
      {"feed:250", ActionKind::Feed, 250},
      {"216", ActionKind::Sequence216, 0},
      {"reset", ActionKind::Reset, 0},
      {"pop", ActionKind::Pop, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Action> action = ParseAction(c.word, error);
    // Asserted, not expected, because the lines below dereference action.
    ASSERT_TRUE(action) << c.word << ": " << error;
    EXPECT_EQ(action->kind, c.kind) << c.word;
    EXPECT_EQ(action->count, c.count) << c.word;
    // The text stays as typed: "random" does not become "random:10000" although its count is
    // 10000.
    EXPECT_EQ(action->text, c.word);
  }
}

// A count must be plain digits: signs (even a plus), exponents and trailing letters are refused,
// as is a number on an action that takes none. Names are case-sensitive. The last word has more
// digits than 64 bits can hold, so it must fail and not wrap to a small count.
TEST(ParseActionTest, BadActionsSayWhatIsWrong) {
  for (const char* word : {"random:0", "random:999999991", "random:", "random:-5", "random:+5",
                           "random:1e3", "random:12x", "feed:0", "216:5", "reset:1", "pop:2",
                           "Random", "spin", "", "random:99999999999999999999999"}) {
    std::string error;
    EXPECT_FALSE(ParseAction(word, error)) << word;
    // The message has to quote the whole word. For the empty word that means a pair of quotes with
    // nothing between them.
    EXPECT_NE(error.find(std::string("'") + word + "'"), std::string::npos) << error;
  }
}

TEST(ParseCommandLineTest, DefaultsToOneRandomTest) {
  const ParsedCommandLine parsed = Parse({});
  ASSERT_TRUE(parsed.options);
  // The reference points into parsed, which therefore stays a named local for the whole test.
  const SimOptions& o = *parsed.options;
  ASSERT_EQ(o.actions.size(), 1u);
  EXPECT_EQ(o.actions[0].kind, ActionKind::Random);
  EXPECT_EQ(o.actions[0].count, 10000);
  EXPECT_EQ(o.actions[0].text, "random:10000");
  EXPECT_FALSE(o.seed);
  EXPECT_FALSE(o.progress);
  EXPECT_FALSE(o.json);
  EXPECT_EQ(o.update_exponent, 0);
}

// The dump may go to standard output here only because --report sends the report to a file; the
// same --dump - alone is among the bad arguments below.
TEST(ParseCommandLineTest, ReadsEveryOption) {
  const ParsedCommandLine parsed = Parse({"--seed",
                                          "18446744073709551615",
                                          "--queue-size",
                                          "500",
                                          "--update-exponent",
                                          "3",
                                          "--log",
                                          "l.csv",
                                          "--dump",
                                          "-",
                                          "--report",
                                          "r.json",
                                          "--json",
                                          "--checkpoint",
                                          "c",
                                          "--checkpoint-every",
                                          "2.5",
                                          "--no-progress",
                                          "216",
                                          "random:5",
                                          "press:Speed(0)",
                                          "type:Hits(19)=1 000"});
  ASSERT_TRUE(parsed.options) << parsed.err;
  const SimOptions& o = *parsed.options;
  // This is 2^64 - 1, the largest unsigned 64-bit value. The seed one higher is refused in the
  // next test.
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  // The queue size is kept as text, while the update exponent becomes a number.
  EXPECT_EQ(o.queue_size, "500");
  EXPECT_EQ(o.update_exponent, 3);
  EXPECT_EQ(o.log_path, "l.csv");
  EXPECT_EQ(o.dump_path, "-");
  EXPECT_EQ(o.report_path, "r.json");
  EXPECT_EQ(o.checkpoint_path, "c");
  EXPECT_EQ(o.checkpoint_every, 2.5);
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.progress, false);
  ASSERT_EQ(o.actions.size(), 4u);
  // Actions keep the order of the command line: 216 is at 0, so random:5 is at 1.
  EXPECT_EQ(o.actions[1].count, 5);
  EXPECT_EQ(o.actions[2].kind, ActionKind::Press);
  // "Speed(0)" is split into the control name and the index in brackets.
  EXPECT_EQ(o.actions[2].control, "Speed");
  EXPECT_EQ(o.actions[2].index, 0);
  EXPECT_EQ(o.actions[3].kind, ActionKind::Type);
  EXPECT_EQ(o.actions[3].control, "Hits");
  EXPECT_EQ(o.actions[3].index, 19);
  // All that follows the equals sign is kept as text, inner space included; "1 000" is not read as
  // a number here.
  EXPECT_EQ(o.actions[3].typed, "1 000");
  // These need command lines of their own: --resume is refused beside --seed or an action,
  // --replay beside --seed or --checkpoint, and --progress beside --no-progress.
  EXPECT_EQ(Parse({"--resume", "c", "--no-progress"}).options->resume_path, "c");
  EXPECT_EQ(Parse({"--progress"}).options->progress, true);
  EXPECT_EQ(Parse({"--replay", "-"}).options->replay_path, "-");
}

// Each entry is a complete command line with something wrong in it, be it a value, an unknown word
// or a combination. For example, --checkpoint-every needs --checkpoint and a number above 0, so 5
// fails without a checkpoint and 0 fails with one.
TEST(ParseCommandLineTest, BadArgumentsGiveStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "-1"},
      {"--seed", "abc"},
      {"--seed", "18446744073709551616"},
      {"--seed", ""},
      {"--seed", "1", "--replay", "x"},
      {"--update-exponent", "4"},
      {"--update-exponent", "-1"},
      {"--progress", "--no-progress"},
      {"--frobnicate"},
      {"--queue-size", "33\n5"},
      {"--log", ""},
      {"random:0"},
      {"random", "jump"},
      // Two documents on standard output, and what cannot be resumed.
      {"--dump", "-"},
      {"--log", "-", "--dump", "-", "--report", "r"},
      {"--json", "--log", "-"},
      {"--checkpoint", "-"},
      {"--checkpoint-every", "5"},
      {"--checkpoint", "c", "--checkpoint-every", "0"},
      {"--checkpoint", "c", "--replay", "-"},
      {"--checkpoint", "c", "--log", "-", "--report", "r"},
      {"--resume", "c", "--seed", "1"},
      {"--resume", "c", "random:5"},
      // press: and type: need a control name.
      {"press:"},
      {"press:Speed(x)"},
      {"press:Speed(1"},
      {"press:Sp eed"},
      {"type:Hits(19)"},
      {"type:=5"},
      {"type:Hits(19)=a\tb"},
  };
  for (const auto& args : cases) {
    const ParsedCommandLine parsed = Parse(args);
    // The arguments are joined for the failure messages, which could not tell the cases apart
    // otherwise.
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_FALSE(parsed.options) << shown;
    EXPECT_EQ(parsed.exit_status, 2) << shown;
    EXPECT_FALSE(parsed.err.empty()) << shown;
    EXPECT_TRUE(parsed.out.empty()) << shown;
  }
}

// Help leaves options empty just as an error does, but with status 0 and its text in out. A caller
// has to look at exit_status to tell the two apart.
TEST(ParseCommandLineTest, HelpListsEveryOptionAndAction) {
  const ParsedCommandLine parsed = Parse({"--help"});
  EXPECT_FALSE(parsed.options);
  EXPECT_EQ(parsed.exit_status, 0);
  for (const char* word : {"--seed", "--replay", "--queue-size", "--update-exponent", "--log",
                           "--dump", "--json", "--progress", "--no-progress", "--help", "--version",
                           "random[:N]", "216", "feed[:N]", "reset", "pop"}) {
    // This is a substring search, yet "--progress" is not found inside "--no-progress", which has
    // only one dash before that word; the help must list both.
    EXPECT_NE(parsed.out.find(word), std::string::npos) << word;
  }
  const ParsedCommandLine version = Parse({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  // The expected text is built from SimVersion(), so a new version number needs no edit here.
  EXPECT_EQ(version.out, "vardello-sim " + std::string(SimVersion()) + "\n");
}

}  // namespace
}  // namespace vardello
