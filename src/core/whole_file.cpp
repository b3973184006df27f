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
#include <fstream>

namespace vardello {

namespace {

namespace fs = std::filesystem;

// The temporaries under way, for the signal handler: fixed buffers, each published by its
// state. A slot is taken (kFree to kTaken), filled, then published (kNoted); the handler reads
// only published ones. More at once than the slots (outputs are written one at a time) go
// unnoted, as does a path longer than a buffer.
enum SlotState : int { kFree, kTaken, kNoted };
struct UnfinishedSlot {
  std::atomic<int> state{kFree};
  std::array<char, 4096> path{};
};
std::array<UnfinishedSlot, 8> unfinished{};
static_assert(std::atomic<int>::is_always_lock_free);

void Note(const std::string& temporary) {
  if (temporary.size() >= UnfinishedSlot{}.path.size()) return;
  for (UnfinishedSlot& slot : unfinished) {
    int expected = kFree;
    if (slot.state.compare_exchange_strong(expected, kTaken)) {
      std::memcpy(slot.path.data(), temporary.c_str(), temporary.size() + 1);
      slot.state.store(kNoted);
      return;
    }
  }
}

// An error number of 0 is reported as an input/output error, so a failure never reads as success.
std::string Reason(int error) { return std::strerror(error != 0 ? error : EIO); }

// write() may take only part of the text, so the loop goes on with the rest; a call interrupted by
// a signal before it wrote anything is repeated. On false, errno holds the reason.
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
    // A relative link counts from the folder that holds it: /a/b pointing to c gives /a/c.
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  const fs::path resolved = fs::weakly_canonical(p, ec);
  return ec ? p : resolved;
}

fs::path OutputFolder(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// stat() follows links, so a link to a device counts as one; a path that does not exist or is a
// folder gives false.
bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int NewTemporaryBeside(const fs::path& target, std::string& temporary, std::string& error) {
  // mkstemp() replaces the six X in place, so `temporary` ends up holding the real name. The same
  // folder means the same file system, which rename() needs.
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
    // The mask can only be read by setting it, so the second call puts it back. With a mask of 022
    // a new file gets 0644; without this step it would keep the 0600 of mkstemp().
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
  const int fd = NewNotedTemporaryBeside(target, temporary, error);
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
  ForgetTemporary(temporary);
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

int NewNotedTemporaryBeside(const fs::path& target, std::string& temporary, std::string& error) {
  // A second interrupt between the file and its note would end the program and leave the
  // file behind, empty.
  sigset_t interrupts;
  sigset_t before;
  sigemptyset(&interrupts);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupts, signal);
  pthread_sigmask(SIG_BLOCK, &interrupts, &before);
  const int fd = NewTemporaryBeside(target, temporary, error);
  if (fd >= 0) Note(temporary);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return fd;
}

void ForgetTemporary(const std::string& temporary) {
  for (UnfinishedSlot& slot : unfinished) {
    if (slot.state.load() == kNoted && temporary == slot.path.data()) {
      slot.state.store(kFree);
      return;
    }
  }
}

bool WriteWholeStreamed(const std::string& path,
                        const std::function<bool(std::ostream& out, std::string& error)>& write,
                        std::string& error) {
  // A device or a pipe cannot be replaced by a renamed file: it takes the text in place. A
  // link keeps pointing at the file it names, which the renamed file replaces.
  const bool in_place = IsSpecialFile(path);
  const fs::path target = OutputTarget(path);
  // The temporary has a name of its own, so that no other file (another run's output under
  // way, or anything else beside the target) is written over or removed.
  std::string temporary = path;
  if (!in_place) {
    const int fd = NewNotedTemporaryBeside(target, temporary, error);
    if (fd < 0) return false;
    ::close(fd);
  }
  std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
  bool written = file.is_open();
  errno = 0;
  written = written && write(file, error);
  file << std::flush;
  written = written && static_cast<bool>(file);
  // The reason a write failed, as the system gave it (a full disk, a closed pipe).
  int write_errno = written ? 0 : errno;
  errno = 0;
  file.close();
  if (write_errno == 0 && !file) write_errno = errno;
  std::error_code ec;
  if (written && file && !in_place) fs::rename(temporary, target, ec);
  const bool ok = written && file && !ec;
  if (!ok && error.empty()) {
    if (write_errno != 0) {
      error = std::strerror(write_errno);
    } else if (ec) {
      error = ec.message();
    }
  }
  if (!in_place) {
    std::error_code ignored;
    if (!ok) fs::remove(temporary, ignored);
    ForgetTemporary(temporary);
  }
  return ok;
}

void RemoveUnfinishedOutput() {
  for (UnfinishedSlot& slot : unfinished) {
    if (slot.state.load() == kNoted) ::unlink(slot.path.data());
  }
}

}  // namespace vardello
