// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/run_replications.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace vardello {

namespace {

constexpr std::chrono::milliseconds kTickEvery(200);

// A rank other than 0: its results to rank 0 in order. Stopped (by its own signal, or told by
// rank 0), it starts no more, sends those in hand as they stop, and then says so.
void SendShare(const ReplicationPlan& plan, ReplicationPool& pool) {
  bool closed = false;
  while (!pool.Exhausted()) {
    if (!closed && (plan.stop->load() || plan.mpi->StopTold())) {
      // The programs in hand press Stop at their next refresh.
      plan.stop->store(true);
      pool.Close();
      closed = true;
      continue;
    }
    if (std::optional<ReplicationResult> result = pool.Next(kTickEvery)) plan.mpi->Send(*result);
  }
  if (closed) plan.mpi->SendStopped();
}

}  // namespace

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
    SendShare(plan, pool);
    return;
  }
  // Once the run is stopped, the replications not yet started are told of at once: one by one,
  // a stop of a billion of them took as long as an hour.
  std::int64_t last = plan.last;
  // The ranks that send no more: stopped, or lost. Rank 0 itself once its own share is closed.
  std::vector<char> done(static_cast<std::size_t>(ranks), 0);
  std::optional<std::chrono::steady_clock::time_point> stopped_at;
  const auto note_stop = [&] {
    if (ranks > 1 && !stopped_at && plan.stop->load()) {
      // Every rank stops with this one, whether or not the signal reached it too.
      stopped_at = std::chrono::steady_clock::now();
      plan.mpi->TellStop();
      pool.Close();
    }
  };
  for (std::int64_t r = plan.first; r <= last; ++r) {
    if (ranks == 1 && plan.not_started && last == plan.last && plan.stop->load()) {
      last = plan.first + pool.Close() - 1;
      if (r > last) break;
    }
    note_stop();
    if (ranks > 1 && plan.not_started && stopped_at &&
        std::all_of(done.begin(), done.end(), [](char d) { return d != 0; })) {
      last = r - 1;
      break;
    }
    const int owner = static_cast<int>((r - plan.first) % ranks);
    for (;;) {
      bool taken = false;
      note_stop();
      if (owner == 0 && stopped_at && pool.Exhausted()) done[0] = 1;
      if (done[static_cast<std::size_t>(owner)] != 0) {
        ReplicationResult none;
        none.replication = r;
        sink(std::move(none));
        taken = true;
      } else if (owner == 0) {
        if (std::optional<ReplicationResult> result = pool.Next(kTickEvery)) {
          sink(std::move(*result));
          taken = true;
        }
      } else {
        ReplicationResult result;
        switch (plan.mpi->Receive(owner, result, kTickEvery)) {
          case MpiSession::Arrival::kResult:
            sink(std::move(result));
            taken = true;
            break;
          case MpiSession::Arrival::kStopped:
            done[static_cast<std::size_t>(owner)] = 1;
            continue;
          case MpiSession::Arrival::kLost:
            done[static_cast<std::size_t>(owner)] = 1;
            if (plan.lost) plan.lost(owner);
            continue;
          case MpiSession::Arrival::kNothing:
            if (stopped_at && std::chrono::steady_clock::now() - *stopped_at >= plan.grace) {
              done[static_cast<std::size_t>(owner)] = 1;
              if (plan.lost) plan.lost(owner);
              continue;
            }
            break;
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
