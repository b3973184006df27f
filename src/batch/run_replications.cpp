// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/run_replications.h"

#include <chrono>
#include <optional>
#include <utility>

namespace vardello {

namespace {
constexpr std::chrono::milliseconds kTickEvery(200);
}

void RunReplications(const ReplicationPlan& plan, const ReplicationSink& sink,
                     const ReplicationTick& tick) {
  const std::int64_t total = plan.last >= plan.first ? plan.last - plan.first + 1 : 0;
  const int ranks = plan.mpi ? plan.mpi->Size() : 1;
  const int rank = plan.mpi ? plan.mpi->Rank() : 0;
  ReplicationShare share;
  share.first = plan.first + rank;
  share.step = ranks;
  share.count = total > rank ? (total - rank + ranks - 1) / ranks : 0;
  ReplicationPool pool(share, plan.jobs, plan.work, *plan.stop);

  if (rank != 0) {
    while (!pool.Exhausted()) plan.mpi->Send(pool.Next());
    return;
  }
  // Once the run is stopped, the replications not yet started are told of at once: one by one,
  // a stop of a billion of them took as long as an hour.
  std::int64_t last = plan.last;
  for (std::int64_t r = plan.first; r <= last; ++r) {
    if (ranks == 1 && plan.not_started && last == plan.last && plan.stop->load()) {
      last = plan.first + pool.Close() - 1;
      if (r > last) break;
    }
    const int owner = static_cast<int>((r - plan.first) % ranks);
    for (;;) {
      bool taken = false;
      if (owner == 0) {
        if (std::optional<ReplicationResult> result = pool.Next(kTickEvery)) {
          sink(std::move(*result));
          taken = true;
        }
      } else {
        ReplicationResult result;
        if (plan.mpi->Receive(owner, result, kTickEvery)) {
          sink(std::move(result));
          taken = true;
        }
      }
      // Also after every result, as results may come in quicker than a tick apart, so that
      // the line shows however long each replication takes; the line itself keeps to a few
      // writes a second.
      if (tick) tick(pool.ThrowsInHand());
      if (taken) break;
    }
  }
  if (last < plan.last) plan.not_started(last + 1, plan.last);
}

}  // namespace vardello
