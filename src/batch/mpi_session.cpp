// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "batch/mpi_session.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef VARDELLO_WITH_MPI
#include <mpi.h>
#endif

namespace vardello {

namespace {

// Launchers name the job's size in the environment of every process they start; a plain start
// sets none of these, and then MPI is left alone (starting it alone costs a second and may
// print warnings on a machine without a network).
bool LaunchedByMpi() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

#ifdef VARDELLO_WITH_MPI
constexpr int kNumbersTag = 1;
constexpr int kTextsTag = 2;
#endif

}  // namespace

bool BuiltWithMpi() {
#ifdef VARDELLO_WITH_MPI
  return true;
#else
  return false;
#endif
}

#ifdef VARDELLO_WITH_MPI

std::unique_ptr<MpiSession> MpiSession::StartIfLaunched(int& argc, char**& argv) {
  if (!LaunchedByMpi()) return nullptr;
  int provided = 0;
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
    throw std::runtime_error("MPI could not be started");
  }
  int rank = 0;
  int size = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  return std::unique_ptr<MpiSession>(new MpiSession(rank, size));
}

MpiSession::~MpiSession() { MPI_Finalize(); }

std::uint64_t MpiSession::Broadcast(std::uint64_t value) {
  MPI_Bcast(&value, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
  return value;
}

void MpiSession::Send(const ReplicationResult& result) {
  const std::vector<std::int64_t> numbers = PackNumbers(result);
  const std::string texts = PackTexts(result);
  MPI_Send(numbers.data(), static_cast<int>(numbers.size()), MPI_INT64_T, 0, kNumbersTag,
           MPI_COMM_WORLD);
  MPI_Send(texts.data(), static_cast<int>(texts.size()), MPI_CHAR, 0, kTextsTag, MPI_COMM_WORLD);
}

bool MpiSession::Receive(int from, ReplicationResult& result, std::chrono::milliseconds wait) {
  // Probing lets rank 0 keep its progress line going while it waits; it sleeps between probes
  // only once a message is plainly not about to come.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  MPI_Status status;
  for (int probes = 0;; ++probes) {
    int arrived = 0;
    MPI_Iprobe(from, kNumbersTag, MPI_COMM_WORLD, &arrived, &status);
    if (arrived != 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (probes < 1000) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  int count = 0;
  MPI_Get_count(&status, MPI_INT64_T, &count);
  std::vector<std::int64_t> numbers(static_cast<std::size_t>(count));
  MPI_Recv(numbers.data(), count, MPI_INT64_T, from, kNumbersTag, MPI_COMM_WORLD,
           MPI_STATUS_IGNORE);
  MPI_Probe(from, kTextsTag, MPI_COMM_WORLD, &status);
  MPI_Get_count(&status, MPI_CHAR, &count);
  std::string texts(static_cast<std::size_t>(count), '\0');
  MPI_Recv(texts.data(), count, MPI_CHAR, from, kTextsTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  if (!UnpackResult(numbers, texts, result)) {
    throw std::runtime_error("rank " + std::to_string(from) + " sent a malformed result");
  }
  return true;
}

void MpiSession::Abort(int status) {
  MPI_Abort(MPI_COMM_WORLD, status);
  std::exit(status);
}

#else

std::unique_ptr<MpiSession> MpiSession::StartIfLaunched(int&, char**&) {
  // Built without MPI: every process of an MPI launch would run the whole job alone.
  if (LaunchedByMpi()) {
    throw std::runtime_error(
        "started by an MPI launcher, but this vardello-sim was built without MPI");
  }
  return nullptr;
}

MpiSession::~MpiSession() = default;
std::uint64_t MpiSession::Broadcast(std::uint64_t value) { return value; }
void MpiSession::Send(const ReplicationResult&) {}
bool MpiSession::Receive(int, ReplicationResult&, std::chrono::milliseconds) { return false; }
void MpiSession::Abort(int status) { std::exit(status); }

#endif

}  // namespace vardello
