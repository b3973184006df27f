// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/random_source.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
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

void RandomSource::SetFaceWeights(const std::array<double, 6>& weights) {
  double total = 0;
  for (double w : weights) {
    if (!(w > 0) || !std::isfinite(w)) throw std::invalid_argument("face weights must be positive");
    total += w;
  }
  // Face f for k * total < (weights of faces 1 to f) * 2^24: with equal weights that is
  // k * 6 < f * 2^24, the fair die's (6k >> 24) + 1.
  double cumulative = 0;
  for (std::size_t f = 0; f < face_below_.size(); ++f) {
    cumulative += weights[f];
    face_below_[f] = static_cast<std::uint32_t>(std::ceil(cumulative * 16777216.0 / total));
  }
  loaded_ = true;
  plain_dice_ = false;
}

void RandomSource::ReseedFromClock() {
  if (kind_ != Kind::Clock) return;
  SeedFromClock(generator_);
}

DiceRoll RandomSource::NextThrow() {
  if (cell_at_ < cells_.size()) {
    ++next_throw_;
    return DiceOfCell(cells_[cell_at_++]);
  }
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
  if (throws_read_ >= throws_.size()) throw ReplayExhausted();
  ++next_throw_;
  return throws_[throws_read_++];
}

std::size_t ThrowStream::NextCells(std::int16_t* cells, std::size_t most) {
  // Only the throws of real dice are taken; a throw that is not waits for Next.
  (void)cells;
  (void)most;
  return 0;
}

std::size_t RandomSource::ReplayCellsAhead(std::size_t want) {
  want = std::min(want, kMostCellsAhead);
  std::size_t have = cells_.size() - cell_at_;
  if (have >= want) return have;
  // The cells not yet used to the front, and as many more after them as there is room for.
  cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(cell_at_));
  cell_at_ = 0;
  const std::size_t room = kMostCellsAhead - have;
  cells_.resize(kMostCellsAhead);
  std::int16_t* const out = cells_.data() + have;
  std::size_t got = 0;
  if (stream_ == nullptr) {
    while (got < room && throws_read_ < throws_.size()) {
      const int cell = CellOf(throws_[throws_read_]);
      if (cell < 0) break;
      out[got++] = static_cast<std::int16_t>(cell);
      ++throws_read_;
    }
  } else {
    if (ahead_) {
      // The throw a look at the end read comes first.
      const int cell = CellOf(*ahead_);
      if (cell < 0) {
        cells_.resize(have);
        return have;
      }
      out[got++] = static_cast<std::int16_t>(cell);
      ahead_.reset();
    }
    got += stream_->NextCells(out + got, room - got);
  }
  cells_.resize(have + got);
  return have + got;
}

bool RandomSource::SkipReplayed(std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    if (ReplayAtEnd()) return false;
    static_cast<void>(NextThrow());
  }
  return true;
}

bool RandomSource::ReplayAtEnd() {
  if (cell_at_ < cells_.size()) return false;
  if (stream_ == nullptr) return throws_read_ >= throws_.size();
  if (!ahead_) {
    DiceRoll roll;
    if (stream_->Next(roll)) ahead_ = roll;
  }
  return !ahead_;
}

}  // namespace vardello
