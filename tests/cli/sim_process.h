#pragma once

#include <string>
#include <vector>

namespace vardello::testing {

// What one run of the program gave.
struct SimResult {
  int status = -1;
  std::string out;
  std::string err;
  long peak_rss_kb = 0;  // the program's largest resident memory (RunSimBinary only)
};

// Runs the built vardello-sim with `args`, `input` on standard input, and waits for it.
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

std::string ReadFile(const std::string& path);
std::vector<std::string> Lines(const std::string& text);

// `count` random-looking throws, one per line, made from `salt`.
std::string ThrowLines(int count, unsigned salt = 1);

}  // namespace vardello::testing
