// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace vardello {

namespace {

// Turns an interrupt into something both a check and a poll can see: a flag, and a byte in a
// non-blocking pipe. The handler sets the flag before it writes, so a poll ended by the byte finds
// the flag set when underflow loops back. The byte stays in the pipe until ResetWake drains it, so
// later waits end at once as well.
std::atomic<bool> woken{false};
std::atomic<int> write_end{-1};

int MakePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  write_end.store(ends[1]);
  return ends[0];
}

}  // namespace

int WakeFd() {
  static const int read_end = MakePipe();
  return read_end;
}

void WakeFromSignal() {
  // The handler may run between a failed call and the check of its errno.
  const int saved = errno;
  woken.store(true);
  const int fd = write_end.load();
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe is woken already.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  errno = saved;
}

bool Woken() { return woken.load(); }

void ResetWake() {
  woken.store(false);
  const int fd = WakeFd();
  char bytes[64];
  // The pipe does not block, so read gives -1 once it is empty and the loop ends.
  while (fd >= 0 && read(fd, bytes, sizeof bytes) > 0) {
  }
}

WakeableInput::WakeableInput(int fd, bool owned) : fd_(fd), owned_(owned) {
  WakeFd();  // made now, not first in a handler
}

WakeableInput::~WakeableInput() {
  if (owned_ && fd_ >= 0) close(fd_);
}

WakeableInput::int_type WakeableInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    if (Woken()) {
      cut_by_wake_ = true;
      return traits_type::eof();
    }
    pollfd waits[2] = {{fd_, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    // The input stands first, so that without a pipe the count 1 still watches it.
    const int ready = poll(waits, WakeFd() >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) throw std::system_error(errno, std::generic_category());
    if (waits[0].revents == 0) continue;  // the wake: seen at the top
    const ssize_t got = read(fd_, buffer_, sizeof buffer_);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category());
    if (got == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
  }
}

}  // namespace vardello
