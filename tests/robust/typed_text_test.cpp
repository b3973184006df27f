// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever the user types into the queue-size box, Hits(19): the size the next initialisation
// takes, and what each of the four queue-size buttons makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"

namespace vardello {
namespace {

struct TypedCase {
  std::string text;
  int queue_size;              // what the initialisation takes from it
  std::array<int, 4> buttons;  // the box after "LESS", "Less", "More", "MORE"
  // The range test's own table already reads this text at an initialisation.
  bool read_in_range_tests = false;
};

const std::vector<TypedCase>& TypedCases() {
  static const std::vector<TypedCase> cases = {
      // Nothing of a number reads as 0, below the smallest queue.
      {"", 100, {100, 100, 100, 100}, true},
      {"   ", 100, {100, 100, 100, 100}},
      {"abc", 100, {100, 100, 100, 100}, true},
      {"\xC3\xA9t\xC3\xA9", 100, {100, 100, 100, 100}},         // non-ASCII letters
      {"\xD9\xA3\xD9\xA3\xD9\xA5", 100, {100, 100, 100, 100}},  // 335 in Arabic-Indic digits
      {"\xE2\x82\xAC 400", 100, {100, 100, 100, 100}},
      {"0x10", 100, {100, 100, 100, 100}, true},  // reads the 0 before the x
      {"nan", 100, {100, 100, 100, 100}},
      // Numbers below the range and above it become its limits.
      {"-7", 100, {100, 100, 100, 100}, true},
      {"-0", 100, {100, 100, 100, 100}},
      {"12abc", 100, {100, 100, 100, 100}, true},
      {"99", 100, {100, 100, 100, 100}, true},
      {"99.4", 100, {100, 100, 100, 100}},
      {"5001", 5000, {5000, 5000, 5000, 5000}, true},
      {"1e9", 5000, {5000, 5000, 5000, 5000}, true},
      {"1e400", 5000, {5000, 5000, 5000, 5000}, true},  // beyond any double: infinity
      {"-1e400", 100, {100, 100, 100, 100}},
      {"inf", 100, {100, 100, 100, 100}},  // a word, not a number
      {"2147483648", 5000, {5000, 5000, 5000, 5000}},
      {"99999999999999999999", 5000, {5000, 5000, 5000, 5000}},
      // In range: the buttons step from the size the box holds.
      {"100", 100, {100, 100, 101, 150}, true},
      {"5000", 5000, {3333, 4999, 5000, 5000}, true},
      {"335", 335, {223, 334, 336, 502}},
      {"  250 ", 250, {167, 249, 251, 375}},
      {"+300", 300, {200, 299, 301, 450}},
      {"3e2", 300, {200, 299, 301, 450}},
      {"250.5", 250, {167, 249, 251, 375}, true},  // a tie goes to the even size
      {"251.5", 252, {168, 251, 253, 378}},
      {"99.5", 100, {100, 100, 101, 150}},
      {"4999.5", 5000, {3333, 4999, 5000, 5000}, true},
      {"1,5", 100, {100, 100, 100, 100}},  // the comma is no decimal separator here
  };
  return cases;
}

// A very long text, as a paste of a whole file would give.
std::string LongDigits() { return std::string(100000, '9'); }
std::string LongBlanksThen(std::string_view number) {
  return std::string(100000, ' ') + std::string(number);
}

TEST(TypedTextTest, TheInitialisationTakesTheTypedSizeWithinItsRange) {
  std::vector<TypedCase> cases = TypedCases();
  cases.push_back({LongDigits(), 5000, {}});
  cases.push_back({LongBlanksThen("444"), 444, {}});
  cases.push_back({std::string(100000, 'x'), 100, {}});
  for (const TypedCase& c : cases) {
    if (c.read_in_range_tests) continue;
    LoadedApp a;
    a.FullSpeed();
    a.app.Settings().RepeatCount = 20;
    a.app.Form().Hits(19).SetTextFromUser(c.text);
    ASSERT_TRUE(RunTestFrom(a.app, "Start")) << c.text.substr(0, 40);
    const RangeTestState& s = a.app.Range().State();
    EXPECT_EQ(s.QueueSize, c.queue_size) << "'" << c.text.substr(0, 40) << "'";
    // The last refresh shows the size in use in place of what was typed.
    EXPECT_EQ(a.app.Form().Hits(19).Text(), std::to_string(c.queue_size)) << c.text.substr(0, 40);
    EXPECT_EQ(a.Total(), 20);
  }
}

TEST(TypedTextTest, EveryQueueSizeButtonKeepsTheBoxInRange) {
  std::vector<TypedCase> cases = TypedCases();
  cases.push_back({LongDigits(), 0, {5000, 5000, 5000, 5000}});
  cases.push_back({LongBlanksThen("444"), 0, {296, 443, 445, 666}});
  for (const TypedCase& c : cases) {
    for (int index = 0; index < 4; ++index) {
      LoadedApp a;
      a.app.Form().Hits(19).SetTextFromUser(c.text);
      ASSERT_TRUE(a.app.Click("CmdQueueSize", index));
      EXPECT_EQ(a.app.Form().Hits(19).Text(),
                std::to_string(c.buttons[static_cast<std::size_t>(index)]))
          << "'" << c.text.substr(0, 40) << "', button " << index;
    }
  }
}

// "Reset Range Tests" leaves the experiment without a queue until the next throw fills it
// again; a refresh in between (the one after the wait, or those of a pause) must not put that
// empty size into the box, or the next throw would take 100 in place of the size chosen.
TEST(TypedTextTest, AResetInTheMiddleOfAThrowKeepsTheChosenSize) {
  for (const bool paused : {false, true}) {
    LoadedApp a;  // the default pause of 5 s between throws
    a.app.Settings().RepeatCount = 3;
    a.platform.AtTime(1.0, [&a, paused] {
      if (paused) a.app.Click("Pause");
      a.app.Click("CmdQueueSize", 3);  // "MORE": 335 -> 502
      a.app.Click("Command1");
    });
    a.platform.AtTime(30.0, [&a] { a.app.Click("Pause"); });  // resume, if paused
    ASSERT_TRUE(RunTestFrom(a.app, "Start"));
    EXPECT_EQ(a.Total(), 3);
    EXPECT_EQ(a.app.Range().State().QueueSize, 502) << (paused ? "paused" : "running");
    EXPECT_EQ(a.app.Form().Hits(19).Text(), "502") << (paused ? "paused" : "running");
  }
}

}  // namespace
}  // namespace vardello
