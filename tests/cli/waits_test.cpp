// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Signals and the runner's waits: a signal the program was started ignoring stays ignored, and
// an interrupt ends a run that waits for its replay's next line as Stop would, with its report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

}  // namespace
}  // namespace vardello
