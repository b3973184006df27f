// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vardello::testing {

// What one run of the program gave.
struct SimResult {
  int status = -1;      // the exit status, or 128 plus the signal that killed it
  bool exited = false;  // ended by an exit, not killed by a signal
  std::string out;
  std::string err;
  long peak_kilobytes = 0;  // the most memory the program held
};

// Checks `document` against the results schema in docs/; returns what is wrong, or nothing.
std::string SchemaErrors(const std::string& document);

// Runs the built vardello-sim with `args`, `input` on standard input, and waits for it. A JSON
// report on standard output is checked against the schema (a failure of the calling test when not).
SimResult RunSimBinary(const std::vector<std::string>& args, const std::string& input = "");

// Runs the runner in this process, with string streams and standard error not a terminal.
SimResult RunSimInProcess(const std::vector<std::string>& args, const std::string& input = "");

// A fresh directory for one test's files, removed with its contents at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` into the file `name` and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The built vardello-sim started with `args` (standard input empty), running on its own until
// it is waited for; killed at the end if nobody waited.
class RunningSim {
 public:
  explicit RunningSim(const std::vector<std::string>& args, const std::string& input = "");
  ~RunningSim();
  RunningSim(const RunningSim&) = delete;
  RunningSim& operator=(const RunningSim&) = delete;

  int pid() const { return pid_; }
  void Signal(int signal);
  // What it has written to standard error so far.
  std::string ErrSoFar() const;
  // Whether it ends within `limit`; it is still to be waited for either way.
  bool EndsWithin(std::chrono::milliseconds limit);
  SimResult Wait();

 private:
  ScratchDir* scratch_;
  std::vector<std::string> args_;
  int pid_ = -1;
  bool waited_ = false;
};

std::string ReadFile(const std::string& path);
std::vector<std::string> Lines(const std::string& text);

// `count` random-looking throws, one per line, made from `salt`.
std::string ThrowLines(int count, unsigned salt = 1);

}  // namespace vardello::testing
