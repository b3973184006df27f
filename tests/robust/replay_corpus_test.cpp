// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replay files that open but cannot be read, beside the bad files the runner's own tests
// hold: each is refused with a clear message and status 2, never read as an empty file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vardello {
namespace {

struct SimRun {
  int status = -1;
  std::string err;
};

// Runs vardello-sim through the shell, so that standard input can be redirected.
SimRun RunSim(const std::string& arguments) {
  const std::string err_file = ::testing::TempDir() + "robust_replay_err.txt";
  const std::string command =
      std::string("'") + VARDELLO_SIM + "' " + arguments + " >/dev/null 2>'" + err_file + "'";
  const int raw = std::system(command.c_str());
  SimRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err_file);
  std::stringstream text;
  text << in.rdbuf();
  run.err = text.str();
  std::remove(err_file.c_str());
  return run;
}

TEST(ReplayCorpusTest, AFileThatOpensButCannotBeReadIsRefused) {
  struct Case {
    const char* arguments;
    const char* says;
  };
  // The program's own memory opens for reading, even for root, and fails at the first read.
  // A directory as standard input opens too, and every read of it fails.
  const Case cases[] = {
      {"--replay /proc/self/mem random:1", "vardello-sim: /proc/self/mem: cannot read: "},
      {"--replay - random:1 </", "vardello-sim: -: cannot read: "},
  };
  for (const Case& c : cases) {
    const SimRun run = RunSim(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << c.arguments << ": " << run.err;
  }
}

}  // namespace
}  // namespace vardello
