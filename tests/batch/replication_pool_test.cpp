// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/replication_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "batch/replication_counts.h"

namespace vardello {
namespace {

// Counts of a replication made from its number, so a result shows which replication made it.
ReplicationResult Made(std::int64_t replication) {
  ReplicationResult result;
  result.replication = replication;
  result.finished = true;
  result.counts.throws = replication * 10;
  result.counts.range_numbers[37] = replication;
  return result;
}

TEST(ReplicationPool, HandsBackInOrderWhateverOrderTheyFinishIn) {
  // Replication 1 may only finish once every later one has: the worst order for the merge.
  constexpr std::int64_t kCount = 12;
  std::mutex mutex;
  std::condition_variable changed;
  int done_after_first = 0;
  std::atomic<int> alive{0};
  std::atomic<int> most_alive{0};
  const std::atomic<bool> stop{false};
  for (int jobs : {1, 3, 7}) {
    done_after_first = 0;
    most_alive = 0;
    ReplicationShare share{1, 1, kCount};
    ReplicationPool pool(
        share, jobs,
        [&](std::int64_t replication, ReplicationControl&) {
          const int now = ++alive;
          int seen = most_alive.load();
          while (now > seen && !most_alive.compare_exchange_weak(seen, now)) {
          }
          std::unique_lock lock(mutex);
          if (replication == 1 && jobs > 1) {
            // Waits for as many later replications as can run beside it.
            changed.wait(lock, [&] { return done_after_first >= jobs - 1; });
          } else if (replication > 1) {
            ++done_after_first;
            changed.notify_all();
          }
          --alive;
          return Made(replication);
        },
        stop);
    for (std::int64_t r = 1; r <= kCount; ++r) {
      const ReplicationResult result = pool.Next();
      EXPECT_EQ(result.replication, r) << jobs << " jobs";
      EXPECT_TRUE(result.run);
      EXPECT_EQ(result.counts, Made(r).counts);
    }
    EXPECT_TRUE(pool.Exhausted());
    EXPECT_LE(most_alive.load(), jobs);
  }
}

TEST(ReplicationPool, AShareOfEveryPthReplication) {
  const std::atomic<bool> stop{false};
  ReplicationPool pool(
      {2, 3, 4}, 2, [](std::int64_t r, ReplicationControl&) { return Made(r); }, stop);
  std::vector<std::int64_t> got;
  while (!pool.Exhausted()) got.push_back(pool.Next().replication);
  EXPECT_EQ(got, (std::vector<std::int64_t>{2, 5, 8, 11}));
}

TEST(ReplicationPool, FinishedResultsWaitingToBeTakenStayFew) {
  // A slow taker: the workers must not start replication r while results far before it wait,
  // or memory would grow with the number of replications. The taker takes what is ready at one
  // go, so a worker may start up to a window ahead of the last it took out.
  constexpr int kJobs = 4;
  const std::int64_t kWindow = 2 * ReplicationPool::Window(kJobs);
  std::atomic<std::int64_t> taken{0};
  std::atomic<std::int64_t> furthest_ahead{0};
  const std::atomic<bool> stop{false};
  ReplicationPool pool(
      {1, 1, 200}, kJobs,
      [&](std::int64_t r, ReplicationControl&) {
        const std::int64_t ahead = r - taken.load();
        std::int64_t seen = furthest_ahead.load();
        while (ahead > seen && !furthest_ahead.compare_exchange_weak(seen, ahead)) {
        }
        return Made(r);
      },
      stop);
  for (std::int64_t r = 1; r <= 200; ++r) {
    if (r % 50 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(pool.Next().replication, r);
    taken = r;
  }
  // `taken` lags the pool's own count by at most the one result in hand.
  EXPECT_LE(furthest_ahead.load(), kWindow + 1);
  EXPECT_GE(furthest_ahead.load(), 2);
}

TEST(ReplicationPool, StopLetsTheOnesInHandEndAndStartsNoMore) {
  std::atomic<bool> stop{false};
  // Replication 3 stops the run once 1 and 2 have been made: a worker that took 1 or 2 may
  // otherwise look at the stop flag only after 3 has raised it.
  std::atomic<int> first_two_made{0};
  ReplicationPool pool(
      {1, 1, 50}, 2,
      [&](std::int64_t r, ReplicationControl& control) {
        if (r == 3) {
          while (first_two_made.load() < 2) std::this_thread::yield();
          stop = true;
        }
        ReplicationResult result = Made(r);
        result.finished = !control.stop.load();
        if (r <= 2) ++first_two_made;
        return result;
      },
      stop);
  std::int64_t not_run = 0;
  for (std::int64_t r = 1; r <= 50; ++r) {
    const ReplicationResult result = pool.Next();
    ASSERT_EQ(result.replication, r);
    if (!result.run) ++not_run;
    if (r <= 2) {
      EXPECT_TRUE(result.run);
    }
  }
  // Replications started before the stop was seen still come back; every later one not run.
  EXPECT_GE(not_run, 50 - 2 * 2 - 2 - 2);
}

TEST(ReplicationPool, AFailingReplicationIsRethrownToTheTaker) {
  const std::atomic<bool> stop{false};
  ReplicationPool pool(
      {1, 1, 4}, 2,
      [](std::int64_t r, ReplicationControl&) -> ReplicationResult {
        if (r == 2) throw std::runtime_error("broken program");
        return Made(r);
      },
      stop);
  EXPECT_THROW(
      {
        for (int i = 0; i < 4; ++i) pool.Next();
      },
      std::runtime_error);
}

TEST(ReplicationCounts, PackedResultsComeBackWhole) {
  ReplicationResult result = Made(7);
  result.run = true;
  result.status = 1;
  result.dump = "Hits(0).Text=12\n";
  result.messages = "vardello-sim: a message\n";
  for (std::size_t c = 0; c < 216; ++c) result.counts.cells_216[c] = static_cast<std::int64_t>(c);
  ReplicationResult back;
  ASSERT_TRUE(UnpackResult(PackNumbers(result), PackTexts(result), back));
  EXPECT_EQ(back.replication, 7);
  EXPECT_TRUE(back.run);
  EXPECT_TRUE(back.finished);
  EXPECT_EQ(back.status, 1);
  EXPECT_EQ(back.counts, result.counts);
  EXPECT_EQ(back.dump, result.dump);
  EXPECT_EQ(back.messages, result.messages);

  // A short packet, or texts of the wrong length, are no result.
  std::vector<std::int64_t> numbers = PackNumbers(result);
  EXPECT_FALSE(UnpackResult(numbers, PackTexts(result) + "x", back));
  numbers.pop_back();
  EXPECT_FALSE(UnpackResult(numbers, PackTexts(result), back));
}

}  // namespace
}  // namespace vardello
