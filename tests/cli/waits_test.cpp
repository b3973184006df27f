// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Signals and the runner's waits: a signal the program was started ignoring stays ignored, and
// an interrupt ends a run that waits for its replay's next line as Stop would, with its report;
// a replay fed through a pipe also holds a run still while its log's folder is removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "cli/sim_process.h"

namespace vardello {
namespace {

using testing::RunningSim;
using testing::ScratchDir;
using testing::SimResult;

// The signal masks of a process as /proc shows them ("SigIgn", "SigCgt"); 0 once it is gone.
std::uint64_t SignalMask(int pid, const std::string& which) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(which + ":", 0) == 0)
      return std::stoull(line.substr(which.size() + 1), nullptr, 16);
  }
  return 0;
}

std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

// Waits until the process has its handlers in place (it catches SIGTERM), however long its
// start takes; false when it did not within a fail-safe minute.
bool HandlersInPlace(int pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if ((SignalMask(pid, "SigCgt") & Bit(SIGTERM)) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WaitsTest, SignalsIgnoredAtStartStayIgnored) {
  // As nohup starts a program (SIGHUP ignored) and a shell a job in the background (SIGINT).
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(VARDELLO_SIM, VARDELLO_SIM, "--seed", "1", "random:999999990", nullptr);
    _exit(127);
  }
  ASSERT_TRUE(HandlersInPlace(pid));
  const std::uint64_t ignored = SignalMask(pid, "SigIgn");
  const std::uint64_t caught = SignalMask(pid, "SigCgt");
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ignored & (Bit(SIGINT) | Bit(SIGHUP)), Bit(SIGINT) | Bit(SIGHUP));
  EXPECT_EQ(caught & (Bit(SIGINT) | Bit(SIGHUP)), 0u);
  // What was not ignored is caught and ends the run as Stop does.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

TEST(WaitsTest, AnInterruptEndsAReplayThatWaitsOnAnEmptyPipe) {
  ScratchDir dir;
  for (const bool writer : {true, false}) {
    // A named pipe that nothing is written to: held open for writing (an empty pipe), or not
    // opened by any writer at all.
    const std::string fifo = dir.File(writer ? "held" : "unopened");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int held = writer ? open(fifo.c_str(), O_RDWR) : -1;
    RunningSim sim({"--replay", fifo, "random:10"});
    ASSERT_TRUE(HandlersInPlace(sim.pid()));
    sim.Signal(SIGINT);
    if (!sim.EndsWithin(std::chrono::seconds(60))) sim.Signal(SIGKILL);
    const SimResult r = sim.Wait();
    if (held >= 0) close(held);
    EXPECT_EQ(r.status, 128 + SIGINT) << writer << ": " << r.err;
    EXPECT_NE(r.err.find("interrupted by SIGINT after 0 throws of action 1"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("interrupted after 0 throws of action 1"), std::string::npos) << r.out;
  }
}

TEST(WaitsTest, ALogWhoseFolderIsRemovedStopsTheRunWithAMessage) {
  ScratchDir dir;
  const std::string fifo = dir.File("throws");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Held open both ways, so the run's open of its replay does not wait for a writer.
  const int held = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  std::filesystem::create_directory(dir.File("sub"));
  const std::string log = dir.File("sub/l.csv");
  RunningSim sim({"--replay", fifo, "--log", log, "random:300000"});
  // The replay opens (and reads its first line) before the log: once the log is there, the run
  // reads the pipe.
  const std::string first = testing::ThrowLines(1000, 2);
  ASSERT_EQ(write(held, first.data(), first.size()), static_cast<ssize_t>(first.size()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(log));
  std::filesystem::remove_all(dir.File("sub"));
  const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  close(held);
  // The run stops reading when the log fails: the rest of the throws go nowhere.
  const auto old_pipe = signal(SIGPIPE, SIG_IGN);
  const std::string throws = testing::ThrowLines(400000);
  for (std::size_t done = 0; done < throws.size();) {
    const ssize_t n = write(writer, throws.data() + done, throws.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(writer);
  signal(SIGPIPE, old_pipe);
  const SimResult r = sim.Wait();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(log + ": cannot write the log: the file was removed"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the run stops after the throw in hand"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(log + ": cannot write the log"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vardello
