// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/random_source.h"

#include <atomic>
#include <chrono>
#include <utility>

namespace vardello {

namespace {

// Spreads the bits of a clock reading so that two readings a tick apart seed unrelated
// sequences (splitmix64's finaliser).
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Counts every clock seeding of this process, so that sources seeded within one clock tick
// (a test reseeds up to 99 times in a row) still differ.
std::atomic<std::uint64_t> clock_seedings{0};

void SeedFromClock(pcg32& generator) {
  const auto now = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const std::uint64_t count = clock_seedings.fetch_add(1, std::memory_order_relaxed);
  const std::uint64_t state = Mix(now ^ Mix(count));
  const std::uint64_t stream = Mix(state ^ count);
  generator.seed(state, stream);
}

}  // namespace

RandomSource RandomSource::FromClock() {
  RandomSource source(Kind::Clock);
  SeedFromClock(source.generator_);
  return source;
}

RandomSource RandomSource::FromSeed(std::uint64_t seed) {
  RandomSource source(Kind::Seeded);
  source.generator_.seed(seed);
  return source;
}

std::uint64_t RandomSource::ReplicationStream(std::uint64_t replication) {
  // pcg32's increment is 2 * stream + 1, and only the low 63 bits of the stream count.
  constexpr std::uint64_t kDefaultStream = 1442695040888963407ull >> 1;
  return (kDefaultStream + (replication - 1)) & (~std::uint64_t{0} >> 1);
}

RandomSource RandomSource::FromSeedReplication(std::uint64_t seed, std::uint64_t replication) {
  RandomSource source(Kind::Seeded);
  source.generator_.seed(seed, ReplicationStream(replication));
  return source;
}

RandomSource RandomSource::FromThrows(std::vector<DiceRoll> throws) {
  RandomSource source(Kind::Replay);
  source.throws_ = std::move(throws);
  return source;
}

RandomSource RandomSource::FromThrowStream(ThrowStream& source) {
  RandomSource random(Kind::Replay);
  random.stream_ = &source;
  return random;
}

void RandomSource::ReseedFromClock() {
  if (kind_ != Kind::Clock) return;
  SeedFromClock(generator_);
}

DiceRoll RandomSource::NextThrow() {
  if (stream_ != nullptr) {
    if (!ahead_) {
      DiceRoll roll;
      if (!stream_->Next(roll)) throw ReplayExhausted();
      ahead_ = roll;
    }
    const DiceRoll roll = *ahead_;
    ahead_.reset();
    ++next_throw_;
    return roll;
  }
  if (next_throw_ >= throws_.size()) throw ReplayExhausted();
  return throws_[next_throw_++];
}

bool RandomSource::SkipReplayed(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    if (ReplayAtEnd()) return false;
    static_cast<void>(NextThrow());
  }
  return true;
}

bool RandomSource::ReplayAtEnd() {
  if (stream_ == nullptr) return next_throw_ >= throws_.size();
  if (!ahead_) {
    DiceRoll roll;
    if (stream_->Next(roll)) ahead_ = roll;
  }
  return !ahead_;
}

}  // namespace vardello
