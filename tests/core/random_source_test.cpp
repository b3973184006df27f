#include "core/random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace vardello {
namespace {

std::vector<float> Draws(RandomSource& source, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i) out.push_back(source.NextUniform());
  return out;
}

TEST(RandomSource, SameSeedSameDrawsAndReseedingIsIgnored) {
  RandomSource a = RandomSource::FromSeed(2024);
  RandomSource b = RandomSource::FromSeed(2024);
  EXPECT_EQ(a.kind(), RandomSource::Kind::Seeded);
  const std::vector<float> first = Draws(a, 50);
  b.ReseedFromClock();  // a repeatable run stays repeatable across test starts
  EXPECT_EQ(Draws(b, 50), first);
  RandomSource other = RandomSource::FromSeed(2025);
  EXPECT_NE(Draws(other, 50), first);
}

TEST(RandomSource, DrawsLieInTheUnitInterval) {
  RandomSource source = RandomSource::FromSeed(1);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float r = source.NextUniform();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    sum += r;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(RandomSource, ClockSourcesDifferAndReseedingChangesTheSequence) {
  // Made within the same clock tick, two sources still throw differently.
  RandomSource a = RandomSource::FromClock();
  RandomSource b = RandomSource::FromClock();
  EXPECT_EQ(a.kind(), RandomSource::Kind::Clock);
  EXPECT_FALSE(a.Replaying());
  EXPECT_NE(Draws(a, 20), Draws(b, 20));

  RandomSource c = RandomSource::FromClock();
  RandomSource copy = c;
  c.ReseedFromClock();
  EXPECT_NE(Draws(c, 20), Draws(copy, 20));
}

TEST(RandomSource, ReplayGivesTheThrowsInOrderThenRunsOut) {
  RandomSource source =
      RandomSource::FromThrows({MakeRoll(1, 2, 3), MakeRoll(6, 6, 6), MakeRoll(4, 1, 5)});
  EXPECT_TRUE(source.Replaying());
  source.ReseedFromClock();
  EXPECT_FALSE(source.ReplayAtEnd());
  EXPECT_EQ(source.NextThrow(), MakeRoll(1, 2, 3));
  EXPECT_EQ(source.NextThrow(), MakeRoll(6, 6, 6));
  EXPECT_EQ(source.ReplayConsumed(), 2u);
  EXPECT_EQ(source.NextThrow(), MakeRoll(4, 1, 5));
  EXPECT_TRUE(source.ReplayAtEnd());
  EXPECT_THROW(source.NextThrow(), ReplayExhausted);
  EXPECT_EQ(source.ReplayConsumed(), 3u);  // a failed draw consumes nothing

  RandomSource empty = RandomSource::FromThrows({});
  EXPECT_THROW(empty.NextThrow(), ReplayExhausted);
}

}  // namespace
}  // namespace vardello
