// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/run_replications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

namespace vardello {
namespace {

ReplicationResult Made(std::int64_t replication) {
  ReplicationResult result;
  result.replication = replication;
  result.run = true;
  result.finished = true;
  result.counts.throws = replication;
  return result;
}

// Rank 0 of a job whose other ranks answer from a script: a result, a stop, a lost peer, or
// (once the script is done) nothing at all, as from a rank whose host died without a word.
class ScriptedSession final : public MpiSession {
 public:
  struct Answer {
    Arrival arrival;
    std::int64_t replication = 0;
  };
  explicit ScriptedSession(int size) : MpiSession(0, size, Hosts(size)), script_(size) {}
  std::vector<std::deque<Answer>> script_;
  int stops_told = 0;

  std::uint64_t Broadcast(std::uint64_t value) override { return value; }
  void Send(const ReplicationResult&) override { throw std::logic_error("rank 0 sends nothing"); }
  void SendStopped() override { throw std::logic_error("rank 0 sends nothing"); }
  Arrival Receive(int from, ReplicationResult& result, std::chrono::milliseconds) override {
    std::deque<Answer>& answers = script_.at(static_cast<std::size_t>(from));
    if (answers.empty()) return Arrival::kNothing;
    const Answer answer = answers.front();
    answers.pop_front();
    if (answer.arrival == Arrival::kResult) result = Made(answer.replication);
    return answer.arrival;
  }
  void TellStop() override { ++stops_told; }
  bool StopTold() override { return false; }
  [[noreturn]] void Abort(int) override { throw std::logic_error("aborted"); }

 private:
  static std::vector<std::string> Hosts(int size) {
    std::vector<std::string> hosts;
    for (int r = 0; r < size; ++r) hosts.push_back("h" + std::to_string(r + 1));
    return hosts;
  }
};

// What rank 0 made of each replication: counted (true) or not (false), each exactly once.
struct Outcome {
  std::map<std::int64_t, bool> counted;
  std::vector<int> lost;
  void Take(std::int64_t replication, bool was_counted) {
    ASSERT_TRUE(counted.emplace(replication, was_counted).second) << replication;
  }
};

void RunScripted(ScriptedSession& session, std::atomic<bool>& stop, std::int64_t last,
                 std::int64_t stop_after, Outcome& outcome) {
  ReplicationPlan plan;
  plan.first = 1;
  plan.last = last;
  plan.jobs = 1;
  plan.stop = &stop;
  plan.mpi = &session;
  plan.grace = std::chrono::milliseconds(0);
  plan.work = [](std::int64_t replication, ReplicationControl&) { return Made(replication); };
  plan.lost = [&](int rank) { outcome.lost.push_back(rank); };
  plan.not_started = [&](std::int64_t from, std::int64_t to) {
    for (std::int64_t r = from; r <= to; ++r) outcome.Take(r, false);
  };
  RunReplications(
      plan,
      [&](ReplicationResult&& result) {
        outcome.Take(result.replication, result.run && result.finished);
        if (result.replication == stop_after) stop.store(true);
      },
      nullptr);
}

using Arrival = MpiSession::Arrival;

TEST(RunReplications, AfterAStopARankThatSaysNothingIsLostAndOneThatStoppedIsDone) {
  // Three ranks, nine replications: rank 1 owns 2, 5, 8 and rank 2 owns 3, 6, 9. The run is
  // stopped once replication 3 is in; rank 1 then sends 5 and says it stopped, rank 2 is
  // silent for good.
  ScriptedSession session(3);
  session.script_[1] = {{Arrival::kResult, 2}, {Arrival::kResult, 5}, {Arrival::kStopped}};
  session.script_[2] = {{Arrival::kResult, 3}};
  std::atomic<bool> stop{false};
  Outcome outcome;
  RunScripted(session, stop, 9, 3, outcome);

  ASSERT_EQ(outcome.counted.size(), 9u);
  for (std::int64_t r : {1, 2, 3, 5}) EXPECT_TRUE(outcome.counted[r]) << r;
  for (std::int64_t r : {6, 8, 9}) EXPECT_FALSE(outcome.counted[r]) << r;
  EXPECT_EQ(outcome.lost, std::vector<int>{2});
  EXPECT_EQ(session.stops_told, 1);
}

TEST(RunReplications, APeerThatMpiLostIsNamedAndTheOthersRunOn) {
  ScriptedSession session(3);
  session.script_[1] = {{Arrival::kResult, 2}, {Arrival::kResult, 5}, {Arrival::kResult, 8}};
  session.script_[2] = {{Arrival::kResult, 3}, {Arrival::kLost}};
  std::atomic<bool> stop{false};
  Outcome outcome;
  RunScripted(session, stop, 9, 0, outcome);

  ASSERT_EQ(outcome.counted.size(), 9u);
  for (std::int64_t r : {1, 2, 3, 4, 5, 7, 8}) EXPECT_TRUE(outcome.counted[r]) << r;
  for (std::int64_t r : {6, 9}) EXPECT_FALSE(outcome.counted[r]) << r;
  EXPECT_EQ(outcome.lost, std::vector<int>{2});
  EXPECT_EQ(session.stops_told, 0);
}

}  // namespace
}  // namespace vardello
