// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include "app/range_sampler.h"
#include "core/state_io.h"
#include "evidence/batch_means.h"
#include "evidence/checkpoints.h"

namespace vardello {

// The statistics of the random throws as a checkpoint keeps them: the batch means, where the
// sampler stands, and the tests taken at the doublings so far.
struct RandomThrowsState {
  BatchMeans::State batches;
  RangeSampler::State sampler;
  std::vector<Checkpoint> checkpoints;
};

void SaveRandomThrows(StateWriter& out, const RandomThrowsState& state);
bool LoadRandomThrows(StateReader& in, RandomThrowsState& state);

}  // namespace vardello
