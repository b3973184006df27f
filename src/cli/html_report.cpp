// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/html_report.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// Finds the report program on disk and runs it as a child process to turn JSON text into an HTML
// page. The JSON travels through a temporary file whose name is passed to the child as an
// argument, and the caller waits until the child has exited. Only then is the file removed, since
// the child needs it while it runs. The child gets this process's environment and standard
// streams.
extern char** environ;

namespace vardello {

namespace {

// The file type is tested too, because access with X_OK also succeeds on a folder that may be
// searched.
bool Executable(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindReportProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "vardello-report", folder / ".." / "report" / "vardello-report"}) {
      if (Executable(candidate)) return candidate.lexically_normal().string();
    }
  }
  const char* path = std::getenv("PATH");
  std::string entries = path ? path : "";
  std::size_t start = 0;
  // With "/a:/b" the entries are cut at 0-2 and 3-5, then start is 6 and the loop ends. An empty
  // entry is skipped.
  while (start <= entries.size()) {
    const std::size_t end = std::min(entries.find(':', start), entries.size());
    const std::string folder = entries.substr(start, end - start);
    if (!folder.empty() && Executable(std::filesystem::path(folder) / "vardello-report")) {
      return (std::filesystem::path(folder) / "vardello-report").string();
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool WriteHtmlReport(const std::string& program, const std::string& json,
                     const std::string& html_path, const std::string& results_name,
                     std::string& error) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  std::string name = (folder / "vardello-results-XXXXXX.json").string();
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  // mkstemps overwrites the X's in place, so it needs a writable, terminated buffer; 5 is the
  // length of ".json", which stays at the end.
  const int fd = ::mkstemps(pattern.data(), 5);
  if (fd < 0) {
    error = "cannot make a temporary results file for the HTML report: " +
            std::string(std::strerror(errno));
    return false;
  }
  name = pattern.data();
  std::size_t written = 0;
  while (written < json.size()) {
    const ssize_t n = ::write(fd, json.data() + written, json.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The result of close counts as well, since some file systems report a failed write only there.
  const bool complete = written == json.size() && ::close(fd) == 0;
  if (!complete) {
    error = name + ": cannot write the results for the HTML report: " + std::strerror(errno);
    ::unlink(name.c_str());
    return false;
  }

  std::vector<std::string> words = {program, name, "-o", html_path, "--results-name", results_name};
  // These pointers reach into words, which must stay unchanged until the child is started.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  int status = 0;
  bool ok = spawned == 0;
  if (!ok) {
    // posix_spawn returns the error number instead of setting errno.
    error = program + ": cannot run: " + std::strerror(spawned);
  } else {
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The report program has said why on standard error.
    if (!ok) error = html_path + ": vardello-report did not write the HTML report";
  }
  ::unlink(name.c_str());
  return ok;
}

}  // namespace vardello
