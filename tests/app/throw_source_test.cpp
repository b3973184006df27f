#include "app/throw_source.h"

#include <gtest/gtest.h>

#include <optional>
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
