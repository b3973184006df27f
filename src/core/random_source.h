// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <pcg_random.hpp>
#include <stdexcept>
#include <vector>

#include "core/dice.h"

namespace vardello {

// Thrown when a replayed list of throws has no throw left for a draw.
struct ReplayExhausted : std::runtime_error {
  ReplayExhausted() : std::runtime_error("the replayed throws ran out") {}
};

// Recorded throws, read as they are needed (a replay file).
class ThrowStream {
 public:
  virtual ~ThrowStream() = default;
  // The next throw into dice 1 to 3 of `roll`; false when none is left.
  virtual bool Next(DiceRoll& roll) = 0;
  // Up to `most` next throws of real dice, as their cells, into `cells`; stops early at the
  // end, at a fault and before a throw that is not real dice (which Next then gives). The
  // number given.
  virtual std::size_t NextCells(std::int16_t* cells, std::size_t most);
  // Whether throws may be read ahead of their use without waiting on anyone (a file checked
  // whole, say, and not a terminal or a pipe).
  virtual bool ReadAheadFreely() const { return false; }
  // Whether the throws are the rows of a log the runner wrote (known once a throw is read).
  virtual bool IsLog() const { return false; }
};

// The uniform source behind every random throw. Three kinds:
// - clock: seeded from the clock and reseeded from it at every test start (the window);
// - seeded: seeded once from a 64-bit seed, reseeding does nothing (repeatable runs);
// - replay: every random throw is the next throw of a recorded list.
class RandomSource {
 public:
  enum class Kind { Clock, Seeded, Replay };

  static RandomSource FromClock();
  static RandomSource FromSeed(std::uint64_t seed);
  // Replication r (from 1) of seed S: the generator seeded with S on a stream of its own.
  // Replication 1 takes the generator's default stream, so it throws exactly what
  // FromSeed(seed) throws; streams of one seed never overlap.
  static RandomSource FromSeedReplication(std::uint64_t seed, std::uint64_t replication);
  // The stream number of replication r (from 1).
  static std::uint64_t ReplicationStream(std::uint64_t replication);
  static RandomSource FromThrows(std::vector<DiceRoll> throws);
  // Replays the throws of `source`, which must outlive this object.
  static RandomSource FromThrowStream(ThrowStream& source);

  Kind kind() const { return kind_; }
  bool Replaying() const { return kind_ == Kind::Replay; }

  // Loaded dice: every drawn die shows face f with chance weights[f - 1] / (sum of weights),
  // from the same draws as fair dice (equal weights throw exactly the fair dice). Weights must
  // be positive and finite; throws std::invalid_argument otherwise.
  void SetFaceWeights(const std::array<double, 6>& weights);
  bool Loaded() const { return loaded_; }
  // The face of a loaded die from a draw's whole number.
  std::int16_t LoadedFace(std::uint32_t draw_bits) const {
    for (std::size_t f = 0; f < face_below_.size(); ++f) {
      if (draw_bits < face_below_[f]) return static_cast<std::int16_t>(f + 1);
    }
    return 6;
  }
  // Neither replayed nor loaded: the dice are the draws as they come. One test per throw.
  bool PlainDice() const { return plain_dice_; }

  // Reseeds from the clock; only the clock kind listens.
  void ReseedFromClock();

  // Next value uniform in [0, 1) with 24 random bits (single precision).
  float NextUniform() { return static_cast<float>(NextDrawBits()) * (1.0f / 16777216.0f); }
  // The same draw as a whole number k: NextUniform() is k / 2^24.
  std::uint32_t NextDrawBits() { return NextBits() >> 8; }
  // Not for replay: uses up `count` draws unseen, leaving the generator where `count` calls of
  // NextDrawBits would, at the cost of a few dozen steps whatever the count.
  void SkipDraws(std::uint64_t count) { generator_.advance(count); }

  // Replay only: the next recorded throw; throws ReplayExhausted when none is left.
  DiceRoll NextThrow();
  // Replay only: true when no throw is left. A source read as it goes looks one throw ahead.
  bool ReplayAtEnd();
  std::size_t ReplayConsumed() const { return next_throw_; }
  // Replay only: whether the throws are a log's rows (see ThrowStream::IsLog).
  bool ReplayingLog() const { return stream_ != nullptr && stream_->IsLog(); }
  // Replay only: whether throws may be read ahead of their use (see ReplayCellsAhead).
  bool ReplayReadsAhead() const { return stream_ == nullptr || stream_->ReadAheadFreely(); }
  // Replay only: the next throws as their cells, read ahead where needed so that at least
  // `want` (at most kMostCellsAhead) are at hand, if the list holds that many real dice before
  // its end; gives the number at hand, the cells at ReplayCells(). The throws at hand are
  // still the next ones NextThrow gives, until UseReplayCells takes them.
  static constexpr std::size_t kMostCellsAhead = 1 << 14;
  std::size_t ReplayCellsAhead(std::size_t want);
  const std::int16_t* ReplayCells() const { return cells_.data() + cell_at_; }
  void UseReplayCells(std::size_t count) {
    cell_at_ += count;
    next_throw_ += count;
  }
  // Replay only: uses up `count` throws unseen (a resumed run catching up with its file);
  // false when fewer are left.
  bool SkipReplayed(std::uint64_t count);

 private:
  friend struct ProgramStateAccess;  // the checkpoints save and restore the generator
  friend class RandomThrows;         // draws from a copy of the generator
  explicit RandomSource(Kind kind) : kind_(kind), plain_dice_(kind != Kind::Replay) {}
  std::uint32_t NextBits() { return generator_(); }

  Kind kind_;
  bool plain_dice_;
  bool loaded_ = false;
  // A loaded die shows the first face f with draw bits below face_below_[f - 1].
  std::array<std::uint32_t, 5> face_below_{};
  pcg32 generator_;
  std::vector<DiceRoll> throws_;
  ThrowStream* stream_ = nullptr;
  std::optional<DiceRoll> ahead_;  // a throw of stream_ read but not yet used, after cells_
  std::size_t next_throw_ = 0;     // throws used
  std::size_t throws_read_ = 0;    // of throws_, into cells_ or used
  // Throws read ahead as cells, cells_[cell_at_] the next to use.
  std::vector<std::int16_t> cells_;
  std::size_t cell_at_ = 0;
};

}  // namespace vardello
