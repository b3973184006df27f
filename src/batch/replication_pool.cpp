// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/replication_pool.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <utility>

namespace vardello {

// Runs a share of replications on several threads and hands the results back in the order of their
// positions, whichever finishes first. Each worker takes the next position, runs the work without
// the lock and files the result in finished_; Next moves the unbroken run of results from there to
// taken_ and gives them out one by one. The mutex guards the positions, finished_ and the waiting
// flags, while taken_ is used without it, so one thread alone may call Next. The first exception
// from the work is kept and thrown out of Next.
ReplicationPool::ReplicationPool(ReplicationShare share, int jobs, ReplicationWork work,
                                 const std::atomic<bool>& stop)
    : share_(share), work_(std::move(work)), stop_(stop), window_(Window(jobs)), end_(share.count) {
  // Never more threads than replications, and at least one when there is work: 3 replications with
  // 8 jobs start 3 threads, and an empty share starts none.
  const auto threads =
      static_cast<std::size_t>(std::clamp<std::int64_t>(share_.count, 0, std::max(jobs, 1)));
  in_hand_ = std::make_unique<std::atomic<std::int64_t>[]>(std::max<std::size_t>(threads, 1));
  workers_.reserve(threads);
  // The workers start with the interrupts held back (a thread inherits its mask), so that an
  // interrupt is taken by the thread that made the pool, which writes the outputs: its
  // handler then never comes between that thread's new temporary file and its note.
  sigset_t interrupts;
  sigset_t before;
  sigemptyset(&interrupts);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
  pthread_sigmask(SIG_BLOCK, &interrupts, &before);
  for (std::size_t w = 0; w < threads; ++w) workers_.emplace_back([this, w] { Work(w); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

ReplicationPool::~ReplicationPool() {
  {
    // Nothing more starts; replications in hand finish (or stop, with the stop flag).
    std::lock_guard lock(mutex_);
    next_start_ = share_.count;
  }
  may_take_.notify_all();
  // Joined after the lock is released, because a worker needs the mutex to file its last result.
  for (std::thread& worker : workers_) worker.join();
}

void ReplicationPool::Work(std::size_t worker) {
  std::atomic<std::int64_t>& in_hand = in_hand_[worker];
  for (;;) {
    std::int64_t position = 0;
    {
      std::unique_lock lock(mutex_);
      // Bounds how far workers run ahead of the taker: with 2 results taken out and a window of 4,
      // positions up to 5 may start. The end of the share also lets them through, so that they
      // wake and return.
      const auto may_start = [this] {
        return next_start_ >= share_.count || next_start_ < taken_out_ + window_;
      };
      if (!may_start()) {
        ++workers_waiting_;
        may_take_.wait(lock, may_start);
        --workers_waiting_;
      }
      if (next_start_ >= share_.count) return;
      position = next_start_++;
    }
    ReplicationResult result;
    result.replication = share_.At(position);
    std::exception_ptr failure;
    // Once stopped, a position is still filed, with `run` false, so the order that Next follows
    // has no hole.
    if (!stop_.load(std::memory_order_relaxed)) {
      try {
        ReplicationControl control{stop_, in_hand};
        result = work_(share_.At(position), control);
        result.run = true;
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // Cleared before the result is filed, so a throw is not counted both in hand and in a result
    // already taken.
    in_hand.store(0, std::memory_order_relaxed);
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      if (failure && !failure_) {
        failure_ = failure;
        failed_.store(true);
      }
      finished_.emplace(position, std::move(result));
      // The taker is woken only for the position it needs next or for a failure. If it waits for 2
      // and 3 finishes, 3 stays filed until 2 arrives.
      wake = taker_waits_ && (position == taken_out_ || failure);
      if (wake) taker_waits_ = false;
    }
    if (wake) ready_.notify_one();
  }
}

std::int64_t ReplicationPool::Close() {
  std::lock_guard lock(mutex_);
  // Positions already started still count: with 6 of 10 begun, the end becomes 6 and Next gives
  // out positions 0 to 5.
  end_ = std::min(next_start_, share_.count);
  next_start_ = share_.count;
  may_take_.notify_all();
  return end_;
}

std::optional<ReplicationResult> ReplicationPool::Next(std::chrono::milliseconds wait) {
  // A failure comes before results still held in taken_, and every later call throws it again.
  if (failed_.load()) {
    std::lock_guard lock(mutex_);
    std::rethrow_exception(failure_);
  }
  if (taken_.empty()) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] {
      return failure_ != nullptr || (taken_out_ < end_ && finished_.count(taken_out_) > 0);
    };
    if (!ready()) {
      taker_waits_ = true;
      ready_.wait_for(lock, wait, ready);
      taker_waits_ = false;
    }
    if (failure_) std::rethrow_exception(failure_);
    if (!ready()) return std::nullopt;
    // Every result ready in order, at one go.
    for (auto node = finished_.begin();
         node != finished_.end() && node->first == taken_out_ && taken_out_ < end_;
         node = finished_.erase(node)) {
      taken_.push_back(std::move(node->second));
      ++taken_out_;
    }
    const bool wake = workers_waiting_ > 0;
    lock.unlock();
    if (wake) may_take_.notify_all();
  }
  ReplicationResult result = std::move(taken_.front());
  taken_.pop_front();
  ++handed_out_;
  return result;
}

ReplicationResult ReplicationPool::Next() {
  // Returns only with a result or an exception, so it must not be called once all results are
  // handed out.
  for (;;) {
    if (std::optional<ReplicationResult> result = Next(std::chrono::hours(1))) {
      return std::move(*result);
    }
  }
}

std::int64_t ReplicationPool::ThrowsInHand() const {
  std::int64_t sum = 0;
  for (std::size_t w = 0; w < workers_.size(); ++w) {
    sum += in_hand_[w].load(std::memory_order_relaxed);
  }
  return sum;
}

int AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts only the processors this process may use; if it cannot be read, the
  // hardware's number serves, or 1 when that is unknown.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

}  // namespace vardello
