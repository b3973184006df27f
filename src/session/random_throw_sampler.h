// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include "app/range_sampler.h"
#include "app/vardello.h"
#include "evidence/batch_means.h"
#include "evidence/checkpoints.h"
#include "session/random_throws_state.h"

namespace vardello {

// The statistics of a program's random throws: batch means fed at the sampling points of every
// random test, and, when kept, every test again at each doubling of the random throws. The
// runner and the window count them alike, so that their results agree for the same throws.
class RandomThrowSampler {
 public:
  // `keep_doublings`: the tests at each doubling are kept. They are made when first asked
  // for, from the batches as they stood at the doubling, so that a run whose tests nobody
  // reads does not wait for them.
  RandomThrowSampler(Vardello& program, bool keep_doublings);
  RandomThrowSampler(const RandomThrowSampler&) = delete;
  RandomThrowSampler& operator=(const RandomThrowSampler&) = delete;

  // The random test the program runs next begins, or the one it ran has ended.
  void BeginRandomTest() { sampler_.BeginRandomTest(); }
  void EndRandomTest() { sampler_.EndRandomTest(); }

  const BatchMeans& Batches() const { return batches_; }
  // The batches as they would stand if the random test under way ended at this throw, as the
  // runner's test of the throws made so far ends: its last stretch added, short of a whole
  // batch as it may be. Between tests, the batches themselves.
  BatchMeans BatchesNow() const;
  // The tests at every doubling so far.
  const std::vector<Checkpoint>& Checkpoints() const;

  // As a checkpoint keeps them, and taken back from one.
  RandomThrowsState Saved() const;
  bool Restore(const RandomThrowsState& state);

 private:
  Vardello* program_;
  BatchMeans batches_;
  RangeSampler sampler_;
  // The batches at a doubling whose tests are not made yet, and the queue size then.
  struct Doubling {
    BatchMeans::State batches;
    int queue_size = 0;
  };
  mutable std::vector<Doubling> doublings_;
  mutable std::vector<Checkpoint> checkpoints_;
};

}  // namespace vardello
