// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/sim_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cli/sim_command.h"

// Runs the simulator for tests, either as a child process or by calling its entry point inside the
// test, and gives back its status and output. A child's three standard streams are files in a
// scratch directory, so output can be read while it still runs and gathered once it has been
// waited for. JSON output then goes to a Python schema checker. The rest makes scratch
// directories, reads files back, splits lines and generates dice throws.
extern char** environ;

namespace vardello::testing {

std::string SchemaErrors(const std::string& document) {
  ScratchDir scratch;
  const std::string path = scratch.Write("document.json", document);
  // Runs of many replications write a document of their own kind.
  const bool replications =
      document.find("\"schema\": \"vardello-sim-replications/1\"") != std::string::npos;
  // The test above matches exact text, with one space after the colon; any other spacing selects
  // the ordinary schema.
  const std::string schema = replications ? VARDELLO_REPLICATIONS_SCHEMA : VARDELLO_SCHEMA;
  const std::string command = std::string("python3 '") + VARDELLO_CLI_TESTS +
                              "/check_json_schema.py' '" + schema + "' '" + path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "cannot run the schema check";
  std::string said;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) said.append(buffer, got);
  const int status = pclose(pipe);
  // An empty result means valid, so a checker that fails silently still needs some text.
  if (status != 0 && said.empty()) said = "the schema check failed";
  return status == 0 ? std::string() : said;
}

RunningSim::RunningSim(const std::vector<std::string>& args, const std::string& input)
    : scratch_(new ScratchDir()), args_(args) {
  const std::string in_path = scratch_->Write("stdin", input);
  const std::string out_path = scratch_->File("stdout");
  const std::string err_path = scratch_->File("stderr");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> words = {VARDELLO_SIM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must not change or grow until the spawn
  // is done.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, VARDELLO_SIM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly, so `rc` is tested and not errno.
  if (rc != 0) throw std::runtime_error("cannot start " VARDELLO_SIM);
  pid_ = pid;
}

RunningSim::~RunningSim() {
  if (!waited_) {
    // Kill and reap come before the scratch directory goes, so the child no longer writes there
    // during removal.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  delete scratch_;
}

void RunningSim::Signal(int signal) { kill(pid_, signal); }

std::string RunningSim::ErrSoFar() const { return ReadFile(scratch_->File("stderr")); }

bool RunningSim::EndsWithin(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // With WNOHANG, waitid also returns 0 when the child is still running; the zeroed si_pid tells
    // the two cases apart.
    siginfo_t info{};
    // WNOWAIT: the process stays to be waited for by Wait.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0) {
      return true;
    }
    // Checked after the poll, so even a limit of zero looks at the process once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

SimResult RunningSim::Wait() {
  int wstatus = 0;
  rusage usage{};
  // wait4 reports the usage of this child alone, not a maximum over all children the test has had.
  wait4(pid_, &wstatus, 0, &usage);
  // Once reaped, the pid may be reused by the system; this flag keeps the destructor from killing
  // a stranger.
  waited_ = true;

  SimResult result;
  result.peak_kilobytes = usage.ru_maxrss;
  result.exited = WIFEXITED(wstatus);
  // Death by SIGKILL (9) gives 137. A program may also exit with such a number itself, which is
  // why `exited` is kept apart.
  result.status = result.exited ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  result.out = ReadFile(scratch_->File("stdout"));
  result.err = ReadFile(scratch_->File("stderr"));
  const bool json = std::find(args_.begin(), args_.end(), "--json") != args_.end();
  if (json && !result.out.empty() && result.out.front() == '{') {
    EXPECT_EQ(SchemaErrors(result.out), "") << "the JSON of vardello-sim with its arguments";
  }
  return result;
}

SimResult RunSimBinary(const std::vector<std::string>& args, const std::string& input) {
  RunningSim sim(args, input);
  return sim.Wait();
}

SimResult RunSimInProcess(const std::vector<std::string>& args, const std::string& input) {
  std::vector<const char*> argv = {"vardello-sim"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const SimStreams streams{in, out, err, false};
  SimResult result;
  result.status = RunSim(static_cast<int>(argv.size()), argv.data(), streams);
  result.out = out.str();
  result.err = err.str();
  return result;
}

ScratchDir::ScratchDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "vardello-sim-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // A test may have taken away permissions; without them back, listing or removal could fail.
  // Errors go to `ec` because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  return path;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Empty lines are kept but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string ThrowLines(int count, unsigned salt) {
  std::string out;
  // Unsigned arithmetic wraps, so any salt is valid and the same salt repeats the same throws.
  unsigned x = salt * 2654435761u + 1;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      x = x * 1664525u + 1013904223u;
      // The low 16 bits are dropped before the remainder picks a face. With salt 0, x becomes
      // 1015568748, shifted 15496, remainder 4, so the first die is '5'.
      out += static_cast<char>('1' + (x >> 16) % 6);
      out += k < 2 ? ' ' : '\n';
    }
  }
  return out;
}

}  // namespace vardello::testing
