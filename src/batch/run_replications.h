// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "batch/mpi_session.h"
#include "batch/replication_pool.h"

namespace vardello {

struct ReplicationPlan {
  std::int64_t first = 1;  // replications first to last, from 1
  std::int64_t last = 1;
  int jobs = 1;  // worker threads of each process
  ReplicationWork work;
  // Set by the process's signal handlers; under MPI also by a stop that rank 0 tells.
  std::atomic<bool>* stop = nullptr;
  MpiSession* mpi = nullptr;  // none: this process runs them all
  // Under MPI, once the run is stopped: a rank that has sent nothing for this long is taken as
  // lost (its process or its host died; the launcher ends the job a moment later), and its
  // replications not yet come are not counted. Told to `lost`, on rank 0.
  std::chrono::milliseconds grace{500};
  std::function<void(int rank)> lost;
  // Told, in one call, of the replications first to last that a stop kept from starting, in
  // place of a result for each (only without MPI). Unset: each comes to the sink not run.
  std::function<void(std::int64_t first, std::int64_t last)> not_started;
};

// Called on the writing process (rank 0, or the only one) with every result in replication
// order.
using ReplicationSink = std::function<void(ReplicationResult&&)>;
// Called a few times a second while the writing process waits or takes results, with the
// throws counted so far by its own replications in hand.
using ReplicationTick = std::function<void(std::int64_t throws_in_hand)>;

// Runs the replications of the plan. Under MPI, replication r goes to rank (r - first) mod P,
// each rank runs its share on its own threads, and rank 0 takes the results in replication
// order from itself and the others; the other ranks return once they have sent theirs. So
// the sink sees the same results in the same order for any number of threads and ranks. A
// stopped rank sends the results in hand and then says it stopped; rank 0 counts the rest of
// its share as not started.
void RunReplications(const ReplicationPlan& plan, const ReplicationSink& sink,
                     const ReplicationTick& tick);

}  // namespace vardello
