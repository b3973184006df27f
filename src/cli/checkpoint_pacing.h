// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>

namespace vardello {

// When the next checkpoint is due. Every --checkpoint-every seconds as asked, but never so
// often that checkpoints take more than kMostShare of the run: after one that took t seconds
// the next waits t * (1 - kMostShare) / kMostShare seconds at least, 19 t. A slow file system
// (or a short --checkpoint-every) then thins the checkpoints out instead of stopping the run.
// Times are in seconds of any clock that only goes forward.
class CheckpointPacing {
 public:
  static constexpr double kMostShare = 0.05;

  // `every` 0: a timer of its own keeps the interval, and only the cost is paced here.
  CheckpointPacing(double every, double now) : every_(every), next_(now + every) {}

  bool Due(double now) const { return now >= next_; }

  // A checkpoint was written from `start` to `end`.
  void Taken(double start, double end) {
    const double took = std::max(0.0, end - start);
    next_ = std::max(start + every_, end + took * (1 - kMostShare) / kMostShare);
  }

 private:
  double every_;
  double next_;
};

}  // namespace vardello
