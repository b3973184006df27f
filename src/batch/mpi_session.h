// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "batch/replication_counts.h"

namespace vardello {

// The processes of one MPI job, when the program was started by an MPI launcher (mpirun, or a
// cluster scheduler's launcher). Rank 0 writes every output; the other ranks run their share of
// the replications and send each result to rank 0. Only the main thread of a process talks
// to MPI. The runner that talks MPI is a program of its own (vardello-sim-mpi), so that the
// runner of a desktop needs no MPI library; both share this interface.
class MpiSession {
 public:
  // Starts MPI when this process was launched as part of an MPI job; nothing otherwise, and the
  // run is one process as always. The runner built without MPI hands such a launch on to the
  // MPI runner installed beside it, or refuses it when there is none.
  static std::unique_ptr<MpiSession> StartIfLaunched(int& argc, char**& argv);
  virtual ~MpiSession() = default;
  MpiSession(const MpiSession&) = delete;
  MpiSession& operator=(const MpiSession&) = delete;

  int Rank() const { return rank_; }
  int Size() const { return size_; }
  // The machine a rank runs on, as it names itself; known to rank 0.
  const std::string& HostOf(int rank) const { return hosts_.at(static_cast<std::size_t>(rank)); }

  // Rank 0's value, on every rank.
  virtual std::uint64_t Broadcast(std::uint64_t value) = 0;

  // To rank 0, in the order of the sender's replications.
  virtual void Send(const ReplicationResult& result) = 0;
  // To rank 0: this rank was stopped and sends no more results.
  virtual void SendStopped() = 0;
  // kLost: MPI lost its connection to `from`, whose process or host is gone.
  enum class Arrival { kNothing, kResult, kStopped, kLost };
  // The next thing `from` sent, waiting at most `wait`.
  virtual Arrival Receive(int from, ReplicationResult& result, std::chrono::milliseconds wait) = 0;

  // From rank 0 to every other rank: stop the run (rank 0 was stopped other than by a signal
  // that reached them all).
  virtual void TellStop() = 0;
  // On the other ranks: whether rank 0 told them to stop.
  virtual bool StopTold() = 0;

  // Ends every process of the job at once with `status`.
  [[noreturn]] virtual void Abort(int status) = 0;

 protected:
  MpiSession(int rank, int size, std::vector<std::string> hosts)
      : rank_(rank), size_(size), hosts_(std::move(hosts)) {}

 private:
  int rank_ = 0;
  int size_ = 1;
  std::vector<std::string> hosts_;
};

// True when this process was started by an MPI launcher (it names the job in the environment).
bool LaunchedByMpi();

}  // namespace vardello
