// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/whole_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vardello {

namespace {

namespace fs = std::filesystem;

// The temporary file under way, for the signal handler: a fixed buffer, published by a flag.
std::array<char, 4096> unfinished_path{};
std::atomic<bool> unfinished{false};

std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

fs::path OutputTarget(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  // Links are followed by hand, so that a link to a file not yet written still names it.
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  const fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}

fs::path OutputFolder(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int NewTemporaryBeside(const fs::path& target, std::string& temporary, std::string& error) {
  temporary = (OutputFolder(target) / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = Reason(errno);
    return -1;
  }
  // A new file gets the mode any new file would; a replaced one keeps its own.
  struct stat st {};
  mode_t mode = 0;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    error = Reason(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return -1;
  }
  return fd;
}

bool WriteWhole(const std::string& path, std::string_view text, std::string& error) {
  const fs::path target = OutputTarget(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
      error = Reason(errno);
      return false;
    }
    const bool ok = WriteAll(fd, text);
    const int saved = errno;
    if (::close(fd) != 0 && ok) {
      error = Reason(errno);
      return false;
    }
    if (!ok) error = Reason(saved);
    return ok;
  }

  std::string temporary;
  // The temporary is made and noted for removal with the interrupts held back: a second
  // interrupt in between would end the program and leave it behind, empty.
  sigset_t interrupts;
  sigset_t before;
  sigemptyset(&interrupts);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
  pthread_sigmask(SIG_BLOCK, &interrupts, &before);
  const int fd = NewTemporaryBeside(target, temporary, error);
  if (fd >= 0 && temporary.size() < unfinished_path.size()) {
    std::memcpy(unfinished_path.data(), temporary.c_str(), temporary.size() + 1);
    unfinished.store(true);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) ::unlink(temporary.c_str());
  unfinished.store(false);
  if (!ok) {
    error = Reason(saved);
    return false;
  }
  // The rename is durable once the folder is synced.
  const int folder = ::open(OutputFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void RemoveUnfinishedOutput() {
  if (unfinished.load()) ::unlink(unfinished_path.data());
}

}  // namespace vardello
