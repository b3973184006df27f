// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "batch/replication_counts.h"

namespace vardello {

// The processes of one MPI job, when the program was started by an MPI launcher (mpirun, or a
// cluster scheduler's launcher). Rank 0 writes every output; the other ranks run their share of
// the replications and send each result to rank 0. Only the main thread of a process talks
// to MPI.
class MpiSession {
 public:
  // Starts MPI when this process was launched as part of an MPI job and the program was built
  // with MPI; nothing otherwise, and the run is one process as always.
  static std::unique_ptr<MpiSession> StartIfLaunched(int& argc, char**& argv);
  ~MpiSession();
  MpiSession(const MpiSession&) = delete;
  MpiSession& operator=(const MpiSession&) = delete;

  int Rank() const { return rank_; }
  int Size() const { return size_; }

  // Rank 0's value, on every rank.
  std::uint64_t Broadcast(std::uint64_t value);

  // To rank 0, in the order of the sender's replications.
  void Send(const ReplicationResult& result);
  // The next result `from` sent, waiting at most `wait`; false when none came in time.
  bool Receive(int from, ReplicationResult& result, std::chrono::milliseconds wait);

  // Ends every process of the job at once with `status`.
  [[noreturn]] void Abort(int status);

 private:
  MpiSession(int rank, int size) : rank_(rank), size_(size) {}
  int rank_ = 0;
  int size_ = 1;
};

// True when the program was built with MPI.
bool BuiltWithMpi();

}  // namespace vardello
