// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "batch/replication_counts.h"

namespace vardello {

// What a replication in hand may look at while it runs: the stop flag of the whole run, and
// where it tells how far it has come (for the progress line).
struct ReplicationControl {
  const std::atomic<bool>& stop;
  std::atomic<std::int64_t>& throws_in_hand;
};

// Runs one whole replication: a fresh program, its actions, its counts.
using ReplicationWork =
    std::function<ReplicationResult(std::int64_t replication, ReplicationControl& control)>;

// Which replications one process runs: first, first + step, ... (`count` of them).
struct ReplicationShare {
  std::int64_t first = 1;
  std::int64_t step = 1;
  std::int64_t count = 0;
  std::int64_t At(std::int64_t position) const { return first + position * step; }
};

// Runs a share of the replications on worker threads, each replication a whole program of its
// own, and hands the results back in replication order, whatever order they finish in. At most
// `jobs` programs are alive at once, and at most Window(jobs) finished results wait to be
// taken, so memory does not grow with the number of replications. The taker takes every
// result ready in order at once, and a worker wakes the taker only for the result it waits
// for, so that short replications do not spend their time handing over.
class ReplicationPool {
 public:
  ReplicationPool(ReplicationShare share, int jobs, ReplicationWork work,
                  const std::atomic<bool>& stop);
  ~ReplicationPool();
  ReplicationPool(const ReplicationPool&) = delete;
  ReplicationPool& operator=(const ReplicationPool&) = delete;

  // The next result in order, waiting at most `wait` for it. A replication that the stop flag
  // kept from starting comes back with `run` false. Rethrows what a replication threw.
  std::optional<ReplicationResult> Next(std::chrono::milliseconds wait);
  // Waits as long as it takes.
  ReplicationResult Next();
  bool Exhausted() const { return handed_out_ >= end_; }
  // Starts no more replications and gives how many had started: Next hands back those and no
  // more. For a stopped run, whose replications not yet started would only come back not run.
  std::int64_t Close();

  // Throws counted so far by the replications in hand.
  std::int64_t ThrowsInHand() const;

  // How far ahead of the oldest result not taken a worker may start one.
  static std::int64_t Window(int jobs) {
    return 8 * static_cast<std::int64_t>(std::max(jobs, 1)) + 8;
  }

 private:
  void Work(std::size_t worker);

  const ReplicationShare share_;
  const ReplicationWork work_;
  const std::atomic<bool>& stop_;
  const std::int64_t window_;  // how far ahead of the oldest result not taken a worker may go

  mutable std::mutex mutex_;
  std::condition_variable may_take_;
  std::condition_variable ready_;
  std::int64_t next_start_ = 0;  // position of the next replication to start
  std::int64_t taken_out_ = 0;   // position of the next result to take out of finished_
  std::int64_t end_ = 0;         // the positions handed back are those below it
  std::map<std::int64_t, ReplicationResult> finished_;
  std::exception_ptr failure_;
  std::atomic<bool> failed_{false};
  bool taker_waits_ = false;  // for the result at taken_out_
  int workers_waiting_ = 0;   // for the window to move on

  // The taker's own: results taken out in order and not yet handed back.
  std::deque<ReplicationResult> taken_;
  std::int64_t handed_out_ = 0;

  std::unique_ptr<std::atomic<std::int64_t>[]> in_hand_;
  std::vector<std::thread> workers_;
};

// The processors this process may run on.
int AvailableProcessors();

}  // namespace vardello
