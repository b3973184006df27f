// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "session/random_throw_sampler.h"

#include <utility>

#include "app/window_results.h"
#include "evidence/random_evidence.h"

namespace vardello {

RandomThrowSampler::RandomThrowSampler(Vardello& program, bool keep_doublings)
    : program_(&program),
      sampler_(
          program,
          [this](const RangeCounts& stretch) {
            batches_.Add(stretch);
            return batches_.ThrowsToBatchEnd();
          },
          batches_.ThrowsToBatchEnd()) {
  if (!keep_doublings) return;
  // A doubling is the end of a batch: the tests are taken at the very throws where the
  // batches double, whoever runs the program.
  batches_.on_doubling = [this](const BatchMeans& batches) {
    doublings_.push_back(Doubling{batches.Saved(), program_->Range().State().QueueSize});
  };
}

const std::vector<Checkpoint>& RandomThrowSampler::Checkpoints() const {
  for (Doubling& doubling : doublings_) {
    BatchMeans batches;
    // Saved by the batches themselves, so always a state they can take back.
    if (!batches.Restore(std::move(doubling.batches))) continue;
    checkpoints_.push_back(Checkpoint{
        batches.Total().throws, RandomFindings(batches, ShippedFairReference(doubling.queue_size),
                                               CategoryFitCounts(batches.Total()))});
  }
  doublings_.clear();
  return checkpoints_;
}

BatchMeans RandomThrowSampler::BatchesNow() const {
  BatchMeans now = batches_;
  now.on_doubling = nullptr;
  const RangeCounts pending = sampler_.Pending();
  if (pending.throws > 0) now.Add(pending);
  return now;
}

RandomThrowsState RandomThrowSampler::Saved() const {
  return RandomThrowsState{batches_.Saved(), sampler_.Saved(), Checkpoints()};
}

bool RandomThrowSampler::Restore(const RandomThrowsState& state) {
  if (!batches_.Restore(state.batches)) return false;
  sampler_.Restore(state.sampler);
  doublings_.clear();
  checkpoints_ = state.checkpoints;
  return true;
}

}  // namespace vardello
