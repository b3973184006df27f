// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vardello {

namespace {

// Checks a run's output paths for collisions and for write access, and removes temporary files
// left beside them. The three checks return false with the reason in 'error'; the two removal
// functions report nothing and pass over failures. They share no state, so each works from its
// arguments and the file system alone. A path of '-' means a standard stream and is skipped,
// except in CanWrite, which would take it for a file name, so its callers must keep it out.
std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

}  // namespace

// Looks for an output that has the name and folder of a file the replications will write. With
// first 1, last 20 and extension csv, 'replication-000007.csv' in that folder is refused and
// 'replication-000021.csv' passes.
bool CheckNoOutputIsAReplicationFile(const std::vector<NamedFile>& files, const std::string& option,
                                     const std::string& folder, std::string_view extension,
                                     std::int64_t first, std::int64_t last, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // weakly_canonical resolves links and dots as far as the path exists, so a folder not yet made
  // can be compared too.
  const fs::path where = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  for (const NamedFile& file : files) {
    if (file.path == "-") continue;
    const fs::path target = OutputTarget(file.path);
    const std::string name = target.filename().string();
    const std::string prefix = "replication-";
    const std::string suffix = "." + std::string(extension);
    // The size is tested first because the subtractions after it would wrap on a shorter name.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() < 6 || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    // At most ten digits get here, so stoll can neither overflow nor throw.
    const std::int64_t replication = std::stoll(digits);
    // The name the run gives that replication's file: six digits at least, no more zeros.
    if (replication < first || replication > last || (digits.size() > 6 && digits[0] == '0')) {
      continue;
    }
    std::error_code here_ec;
    const fs::path here =
        fs::weakly_canonical(fs::absolute(target.parent_path(), here_ec), here_ec);
    if (here == where) {
      error = file.option + " " + file.path + " is the file of replication " +
              std::to_string(replication) + " in " + option + " " + folder +
              ": the run would write it twice";
      return false;
    }
  }
  return true;
}

// For 'report.txt' it removes regular files such as '.report.txt.aB3xYz', 12 characters of prefix
// and 6 more. It cannot tell a leftover from a temporary in use, so it must run before this run
// makes its own.
void RemoveLeftTemporaries(const std::optional<std::string>& path) {
  namespace fs = std::filesystem;
  if (!path || *path == "-" || IsSpecialFile(*path)) return;
  const fs::path target = OutputTarget(*path);
  // As NewTemporaryBeside names them: the name after a dot, a dot and six letters of mkstemp.
  const std::string prefix = "." + target.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(OutputFolder(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0 && it->is_regular_file(ec)) {
      fs::remove(it->path(), ec);
    }
  }
}

void RemoveLeftReplicationTemporaries(const std::optional<std::string>& folder,
                                      std::string_view extension) {
  namespace fs = std::filesystem;
  if (!folder) return;
  const std::string prefix = ".replication-";
  const std::string suffix = "." + std::string(extension) + ".";
  std::error_code ec;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // ".replication-" six to ten digits ".EXT." and the six letters of mkstemp.
    if (name.size() < prefix.size() + 6 + suffix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
    // In '.replication-000012.csv.aB3xYz' the digits run from 13 up to 19, '.csv.' takes 5 more
    // and the whole name must be exactly 30 long.
    const std::size_t digits_end = name.find_first_not_of("0123456789", prefix.size());
    if (digits_end == std::string::npos) continue;
    const std::size_t digits = digits_end - prefix.size();
    if (digits < 6 || digits > 10 || name.compare(digits_end, suffix.size(), suffix) != 0 ||
        name.size() != digits_end + suffix.size() + 6 || !it->is_regular_file(ec)) {
      continue;
    }
    fs::remove(it->path(), ec);
  }
}

// Takes each pair once and compares the targets, then device and inode when both files exist,
// which also finds hard links.
bool CheckNoOutputNamesAnother(const std::vector<NamedFile>& files, std::string& error) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const NamedFile& a = files[i];
      const NamedFile& b = files[j];
      if (a.input && b.input) continue;
      if (a.path == "-" || b.path == "-") continue;  // the two standard streams differ
      // A resumed run may save its checkpoint over the file it resumes from.
      const bool checkpoint_pair = (a.option == "--resume" && b.option == "--checkpoint") ||
                                   (a.option == "--checkpoint" && b.option == "--resume");
      if (checkpoint_pair) continue;
      bool same = OutputTarget(a.path) == OutputTarget(b.path);
      struct stat sa {};
      struct stat sb {};
      if (::stat(a.path.c_str(), &sa) == 0 && ::stat(b.path.c_str(), &sb) == 0) {
        // Character devices such as /dev/null keep no contents to overwrite, so two outputs may
        // share one.
        if (S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode)) continue;
        same = same || (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
      }
      if (same) {
        error = a.option + " " + a.path + " and " + b.option + " " + b.path +
                " name the same file: " +
                (a.input || b.input ? "the output would overwrite the input"
                                    : "one output would overwrite the other");
        return false;
      }
    }
  }
  return true;
}

bool CanWrite(const std::string& path, std::string_view what, std::string& error) {
  const std::string prefix = path + ": cannot write " + std::string(what) + ": ";
  struct stat st {};
  // A path that stat cannot find goes on to the probe below, as a regular file does. The regular
  // file itself is not opened, so its contents stay untouched.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = prefix + "it is a directory";
      return false;
    }
    if (S_ISFIFO(st.st_mode)) {
      // Opening a pipe to try it would end what its reader reads there before the run began.
      if (::access(path.c_str(), W_OK) == 0) return true;
      error = prefix + Reason(errno);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno != ENXIO) {  // a pipe with no reader yet opens later
        error = prefix + Reason(errno);
        return false;
      }
      if (fd >= 0) ::close(fd);
      return true;
    }
  }
  // A file that takes the place of `path` must be created in its folder.
  std::string probe = (OutputFolder(OutputTarget(path)) / ".vardello-probe-XXXXXX").string();
  // mkstemp writes the name it chose over the six X, so probe must be a writable string, and
  // unlink then removes that same file.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    error = prefix + Reason(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace vardello
