// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/throw_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vardello.h"
#include "support/fake_platform.h"

namespace vardello {
namespace {

// The counts a full-speed random test of `throws` leaves in the scoreboard's count boxes.
std::vector<std::string> CountsAfterRandomTest(Vardello& app, std::int32_t throws) {
  app.Settings().DelayMs = 0;
  app.Settings().RepeatCount = throws;
  EXPECT_TRUE(RunTestFrom(app, "Start"));
  std::vector<std::string> counts;
  for (int k = 0; k < 12; ++k) counts.push_back(app.Form().TextCntOnTst(k).Text());
  counts.push_back(app.Form().Hits(0).Text());
  return counts;
}

// A seed given to the window after it opened throws exactly what a program made with that
// seed throws (as the runner makes it), test after test: the program keeps throwing from the
// source it was made with, so the change must reach it there.
TEST(ThrowSource, ASeedSetAfterStartUpThrowsAsTheRunnersSeed) {
  FakePlatform platform;
  ThrowSource source;
  Vardello window(platform, source.Random());
  window.Form_Load();
  source.UseSeed(42);

  FakePlatform runner_platform;
  RandomSource runner_random = RandomSource::FromSeed(42);
  Vardello runner(runner_platform, runner_random);
  runner.Form_Load();

  for (std::int32_t throws : {3000, 7000}) {
    EXPECT_EQ(CountsAfterRandomTest(window, throws), CountsAfterRandomTest(runner, throws));
  }
  EXPECT_EQ(source.Describe(), "seed 42");

  // Back to the clock: the seed is gone from the title.
  source.UseClock();
  EXPECT_EQ(source.kind(), ThrowSource::Kind::Clock);
  EXPECT_EQ(source.Describe(), "");
  EXPECT_FALSE(source.Seed().has_value());
}

TEST(ThrowSource, RecordedThrowsAreThrownInOrderAndCounted) {
  FakePlatform platform;
  ThrowSource source;
  Vardello window(platform, source.Random());
  window.Form_Load();
  std::vector<DiceRoll> throws;
  // The first counted throw fills the range test's queue with the next 5000.
  for (int k = 0; k < 5100; ++k) throws.push_back(MakeRoll(k % 6 + 1, k / 6 % 6 + 1, 4));
  source.UseThrows(throws, "throws.txt");

  std::vector<DiceRoll> seen;
  window.throw_observer = [&](const CountedThrow& t) { seen.push_back(t.dice); };
  window.Settings().DelayMs = 0;
  window.Settings().RepeatCount = 50;
  ASSERT_TRUE(RunTestFrom(window, "Start"));
  ASSERT_EQ(seen.size(), 50u);
  for (std::size_t k = 0; k < seen.size(); ++k) {
    const DiceRoll& recorded = throws[k == 0 ? 0 : 5000 + k];
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(seen[k](d), recorded(d)) << k;
  }
  EXPECT_EQ(source.Random().ReplayConsumed(), 5050u);
  EXPECT_EQ(source.Describe(), "replay throws.txt (5100 throws)");
  EXPECT_FALSE(window.replay_ran_out);
}

// A file of `throws` good lines, then `tail` as its last line when not empty.
std::string WriteReplayFile(const std::string& name, int throws, const std::string& tail = "") {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << "# recorded at the table\n";
  for (int k = 0; k < throws; ++k) file << (k % 6 + 1) << ' ' << (k / 6 % 6 + 1) << ",3\n";
  file << tail;
  return path;
}

TEST(ThrowSource, AReplayFileIsCheckedWholeBeforeItIsUsed) {
  FakePlatform platform;
  ThrowSource source;
  Vardello window(platform, source.Random());
  window.Form_Load();
  source.UseSeed(9);

  // Refused files leave the seed in place.
  const struct {
    std::string path;
    std::string error;  // what the message starts with
  } refused[] = {
      {WriteReplayFile("bad_line.txt", 3, "1 2 7\n"), "bad_line.txt:5: "},
      {::testing::TempDir() + "no_such_replay.txt", "no_such_replay.txt"},
      {"-", "the window cannot take its throws from standard input"},
      {"/dev/null", "/dev/null: not a regular file"},
  };
  for (const auto& r : refused) {
    std::string error;
    EXPECT_FALSE(source.UseReplayFile(r.path, error)) << r.path;
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
    EXPECT_EQ(source.kind(), ThrowSource::Kind::Seed);
  }

  const std::string path = WriteReplayFile("short_replay.txt", 5100);
  std::string error;
  ASSERT_TRUE(source.UseReplayFile(path, error)) << error;
  EXPECT_EQ(source.Describe(), "replay " + path + " (5100 throws)");
  window.Settings().DelayMs = 0;
  window.Settings().RepeatCount = 10000;
  ASSERT_TRUE(RunTestFrom(window, "Start"));
  EXPECT_TRUE(window.replay_ran_out);
  std::int32_t counted = 0;
  for (int i = 1; i <= 5; ++i) counted += window.Stats()(i).Count;
  EXPECT_EQ(counted, 100);  // the first throw, then 99 after the 5000 of the queue fill
  EXPECT_EQ(source.Random().ReplayConsumed(), 5100u);
  ASSERT_NE(source.File(), nullptr);
  EXPECT_FALSE(source.File()->Failed());
}

TEST(ThrowSource, SeedsAreDecimalDigitsWithin64Bits) {
  const struct {
    std::string_view text;
    std::optional<std::uint64_t> seed;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1x", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSeed(c.text), c.seed) << c.text;
}

}  // namespace
}  // namespace vardello
