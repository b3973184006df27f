// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The session over Open MPI (or another MPI), for the MPI runner only.
#include "batch/mpi_session.h"

#include <mpi.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vardello {

namespace {

constexpr int kNumbersTag = 1;
constexpr int kTextsTag = 2;
constexpr int kStoppedTag = 3;
constexpr int kStopTag = 4;

class OpenMpiSession final : public MpiSession {
 public:
  OpenMpiSession(int rank, int size, std::vector<std::string> hosts)
      : MpiSession(rank, size, std::move(hosts)) {}
  ~OpenMpiSession() override { MPI_Finalize(); }

  std::uint64_t Broadcast(std::uint64_t value) override {
    MPI_Bcast(&value, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
    return value;
  }

  void Send(const ReplicationResult& result) override {
    const std::vector<std::int64_t> numbers = PackNumbers(result);
    const std::string texts = PackTexts(result);
    MPI_Send(numbers.data(), static_cast<int>(numbers.size()), MPI_INT64_T, 0, kNumbersTag,
             MPI_COMM_WORLD);
    MPI_Send(texts.data(), static_cast<int>(texts.size()), MPI_CHAR, 0, kTextsTag, MPI_COMM_WORLD);
  }

  void SendStopped() override { MPI_Send(nullptr, 0, MPI_CHAR, 0, kStoppedTag, MPI_COMM_WORLD); }

  Arrival Receive(int from, ReplicationResult& result, std::chrono::milliseconds wait) override {
    // Probing lets rank 0 keep its progress line going while it waits; it sleeps between
    // probes only once a message is plainly not about to come. A rank sends its results in
    // order and its stop last, so a stop seen is never ahead of a result.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    MPI_Status status;
    for (int probes = 0;; ++probes) {
      int arrived = 0;
      if (MPI_Iprobe(from, kNumbersTag, MPI_COMM_WORLD, &arrived, &status) != MPI_SUCCESS) {
        return Arrival::kLost;
      }
      if (arrived != 0) break;
      if (MPI_Iprobe(from, kStoppedTag, MPI_COMM_WORLD, &arrived, &status) != MPI_SUCCESS) {
        return Arrival::kLost;
      }
      if (arrived != 0) {
        MPI_Recv(nullptr, 0, MPI_CHAR, from, kStoppedTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        return Arrival::kStopped;
      }
      if (std::chrono::steady_clock::now() >= deadline) return Arrival::kNothing;
      if (probes < 1000) {
        std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    int count = 0;
    MPI_Get_count(&status, MPI_INT64_T, &count);
    std::vector<std::int64_t> numbers(static_cast<std::size_t>(count));
    if (MPI_Recv(numbers.data(), count, MPI_INT64_T, from, kNumbersTag, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE) != MPI_SUCCESS ||
        MPI_Probe(from, kTextsTag, MPI_COMM_WORLD, &status) != MPI_SUCCESS) {
      return Arrival::kLost;
    }
    MPI_Get_count(&status, MPI_CHAR, &count);
    std::string texts(static_cast<std::size_t>(count), '\0');
    if (MPI_Recv(texts.data(), count, MPI_CHAR, from, kTextsTag, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE) != MPI_SUCCESS) {
      return Arrival::kLost;
    }
    if (!UnpackResult(numbers, texts, result)) {
      throw std::runtime_error("rank " + std::to_string(from) + " sent a malformed result");
    }
    return Arrival::kResult;
  }

  void TellStop() override {
    if (told_) return;
    told_ = true;
    // A word each, which MPI sends on its own: a rank that has finished never takes it.
    for (int to = 1; to < Size(); ++to) {
      MPI_Request request;
      MPI_Isend(&stop_word_, 1, MPI_INT, to, kStopTag, MPI_COMM_WORLD, &request);
      MPI_Request_free(&request);
    }
  }

  bool StopTold() override {
    if (told_) return true;
    int arrived = 0;
    MPI_Iprobe(0, kStopTag, MPI_COMM_WORLD, &arrived, MPI_STATUS_IGNORE);
    if (arrived == 0) return false;
    int word = 0;
    MPI_Recv(&word, 1, MPI_INT, 0, kStopTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    told_ = true;
    return true;
  }

  [[noreturn]] void Abort(int status) override {
    MPI_Abort(MPI_COMM_WORLD, status);
    std::exit(status);
  }

 private:
  bool told_ = false;
  int stop_word_ = 1;
};

// Every rank's machine name, gathered on rank 0, for messages that name where a rank ran.
std::vector<std::string> GatherHosts(int rank, int size) {
  std::array<char, MPI_MAX_PROCESSOR_NAME> name{};
  int length = 0;
  MPI_Get_processor_name(name.data(), &length);
  std::vector<char> all(rank == 0 ? static_cast<std::size_t>(size) * name.size() : 0);
  MPI_Gather(name.data(), static_cast<int>(name.size()), MPI_CHAR, all.data(),
             static_cast<int>(name.size()), MPI_CHAR, 0, MPI_COMM_WORLD);
  std::vector<std::string> hosts(static_cast<std::size_t>(size));
  if (rank == 0) {
    for (std::size_t r = 0; r < hosts.size(); ++r) {
      const char* at = all.data() + r * name.size();
      hosts[r].assign(at, strnlen(at, name.size()));
    }
  }
  return hosts;
}

}  // namespace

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
  // A peer that dies makes MPI's calls fail rather than end this process at once, so that rank
  // 0 can name the rank it lost and still write what it has.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  return std::make_unique<OpenMpiSession>(rank, size, GatherHosts(rank, size));
}

}  // namespace vardello
