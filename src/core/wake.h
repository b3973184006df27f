// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>

namespace vardello {

// What wakes the program's waits when it is interrupted: a pipe that the interrupt writes a
// byte into, so that a wait for input or for time can wait on it beside what it waits for.
// Woken once, it stays woken: the run is ending.
//
// Made before any handler that wakes it is put in place; -1 when no pipe could be made (the
// waits then last as long as they would).
int WakeFd();
// From a signal handler: only an atomic store and a write.
void WakeFromSignal();
bool Woken();
// A fresh run (the tests run many in one process) starts unwoken.
void ResetWake();

// Reads a file descriptor (a pipe, a FIFO, a device, the terminal) in a way the wake ends: a
// read that would wait for input waits on the wake as well, and once woken the input ends
// there, as if the file did. A read error sets the stream's badbit, with errno its reason.
class WakeableInput : public std::streambuf {
 public:
  // `fd` is closed with the object when `owned`.
  WakeableInput(int fd, bool owned);
  ~WakeableInput() override;
  WakeableInput(const WakeableInput&) = delete;
  WakeableInput& operator=(const WakeableInput&) = delete;

  // True when the input ended because the wake came.
  bool CutByWake() const { return cut_by_wake_; }

 protected:
  int_type underflow() override;

 private:
  int fd_;
  bool owned_;
  bool cut_by_wake_ = false;
  char buffer_[1 << 16];
};

// An istream over a WakeableInput.
class WakeableStream : public std::istream {
 public:
  WakeableStream(int fd, bool owned) : std::istream(nullptr), input_(fd, owned) { rdbuf(&input_); }
  bool CutByWake() const { return input_.CutByWake(); }

 private:
  WakeableInput input_;
};

}  // namespace vardello
