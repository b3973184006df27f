// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/random_source.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vardello {
namespace {

// Checks the three origins of throws: sequences repeatable from a seed, sequences started from the
// clock, and given throws played back in order. Draws moves its source forward, so the tests
// compare two sources made alike, or a source and its copy, instead of drawing twice from one.
// Seeded and clock sources are read here through NextUniform, replayed ones through NextThrow.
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

TEST(RandomSource, ReplicationOneIsThePlainSeedAndOtherReplicationsDiffer) {
  RandomSource plain = RandomSource::FromSeed(77);
  RandomSource first = RandomSource::FromSeedReplication(77, 1);
  const std::vector<float> expected = Draws(plain, 200);
  EXPECT_EQ(Draws(first, 200), expected);
  // Neighbouring streams, and the same stream of a neighbouring seed, are other sequences;
  // a later replication does not start where an earlier one is partway through either.
  std::vector<std::vector<float>> seen{expected};
  for (const auto& [seed, replication] :
       std::vector<std::pair<std::uint64_t, std::uint64_t>>{{77, 2}, {77, 3}, {78, 1}, {78, 2}}) {
    RandomSource source = RandomSource::FromSeedReplication(seed, replication);
    const std::vector<float> draws = Draws(source, 200);
    // Each sequence is compared with all those before it, so the five are checked in all ten
    // pairs.
    for (const std::vector<float>& other : seen) EXPECT_NE(draws, other);
    seen.push_back(draws);
  }
  EXPECT_NE(RandomSource::ReplicationStream(1), RandomSource::ReplicationStream(2));
  // Even for a large replication number the top bit of the 64-bit stream number stays clear.
  EXPECT_LT(RandomSource::ReplicationStream(100000), std::uint64_t{1} << 63);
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
  // The mean of 100,000 uniform draws has a standard deviation of about 0.0009, so 0.01 leaves
  // wide room, and the fixed seed makes the result the same on every run.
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
  // Taken before the reseeding, the copy goes on with the old sequence; without a change of seed
  // both would give the same 20 draws.
  RandomSource copy = c;
  c.ReseedFromClock();
  EXPECT_NE(Draws(c, 20), Draws(copy, 20));
}

TEST(RandomSource, ReplayGivesTheThrowsInOrderThenRunsOut) {
  RandomSource source =
      RandomSource::FromThrows({MakeRoll(1, 2, 3), MakeRoll(6, 6, 6), MakeRoll(4, 1, 5)});
  EXPECT_TRUE(source.Replaying());
  // Reseeding leaves a replay alone: the first throw still comes first.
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
