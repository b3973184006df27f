// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/signals.h"

#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "cli/csv_log.h"
#include "core/wake.h"
#include "core/whole_file.h"
#include "session/headless_platform.h"

namespace vardello {

namespace {

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> first_interrupt{0};
std::atomic<bool> checkpoint_tick{false};
std::atomic<std::atomic<bool>*> stop_flag{nullptr};
std::atomic<bool> cut_back_log{false};
// Set from CatchStopSignalsEarly until the run's own handlers go in: what was caught before
// is the run's.
std::atomic<bool> caught_early{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::atomic<bool>*>::is_always_lock_free);

// What the handlers replaced, put back when they go. Only touched outside the handlers.
struct sigaction replaced[NSIG] {};

void Handle(int signal, void (*handler)(int), struct sigaction* before = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on: a signal is an event, never a failed write.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, before);
}

extern "C" void OnInterrupt(int signal) {
  int expected = 0;
  if (!first_interrupt.compare_exchange_strong(expected, signal)) {
    // The second: no more waiting for the throw in hand. The program ends as it would without
    // a handler, leaving no half-written output behind (only async-signal-safe calls here).
    if (cut_back_log.load()) CsvLog::CutBackForExit();
    RemoveUnfinishedOutput();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Held back until this handler returns, then taken by the default action.
    raise(signal);
    return;
  }
  if (std::atomic<bool>* stop = stop_flag.load()) stop->store(true);
  HeadlessPlatform::event_pending.store(true);
  // Whatever the run waits for (its replay's next line, the pause between throws) ends now.
  WakeFromSignal();
}

extern "C" void OnAlarm(int) {
  checkpoint_tick.store(true);
  HeadlessPlatform::event_pending.store(true);
}

// The signals that were ignored when the program started (nohup ignores SIGHUP, a shell
// running a job in the background SIGINT): those stay ignored, as the one who started the
// program asked. Bit n for signal n.
std::atomic<unsigned> ignored_at_start{0};
std::atomic<bool> start_looked_at{false};

void LookAtStart() {
  if (start_looked_at.exchange(true)) return;
  unsigned ignored = 0;
  for (int signal : kInterrupts) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
      ignored |= 1u << signal;
    }
  }
  ignored_at_start.store(ignored);
}

bool IgnoredAtStart(int signal) { return (ignored_at_start.load() & (1u << signal)) != 0; }

void PutHandlersIn() {
  LookAtStart();
  WakeFd();  // made now: the handler only writes to it
  for (int signal : kInterrupts) {
    if (!IgnoredAtStart(signal)) Handle(signal, OnInterrupt, &replaced[signal]);
  }
}

}  // namespace

void InstallInterruptHandlers(const InterruptHandling& handling) {
  if (!caught_early.exchange(false)) {
    ResetWake();
    first_interrupt.store(0);
  }
  cut_back_log.store(handling.cut_back_log);
  stop_flag.store(handling.stop);
  PutHandlersIn();
  // An interrupt caught before the run had its stop flag stops it now.
  if (handling.stop != nullptr && first_interrupt.load() != 0) handling.stop->store(true);
}

void RemoveInterruptHandlers() {
  StartCheckpointTimer(0);
  for (int signal : kInterrupts) {
    if (!IgnoredAtStart(signal)) sigaction(signal, &replaced[signal], nullptr);
  }
  stop_flag.store(nullptr);
  cut_back_log.store(false);
}

void CatchStopSignalsEarly() {
  ResetWake();
  first_interrupt.store(0);
  caught_early.store(true);
  PutHandlersIn();
}

int PendingInterrupt() { return first_interrupt.load(); }

void StartCheckpointTimer(double seconds) {
  if (seconds > 0) Handle(SIGALRM, OnAlarm);
  itimerval timer{};
  const auto whole = static_cast<long>(seconds);
  timer.it_value.tv_sec = whole;
  timer.it_value.tv_usec = static_cast<long>((seconds - static_cast<double>(whole)) * 1e6);
  // A zero it_value would disarm the timer, so a positive time under a microsecond, such as 5e-7,
  // becomes 1.
  if (seconds > 0 && timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) {
    timer.it_value.tv_usec = 1;
  }
  timer.it_interval = timer.it_value;
  setitimer(ITIMER_REAL, &timer, nullptr);
  checkpoint_tick.store(false);
}

bool TakeCheckpointTick() { return checkpoint_tick.exchange(false); }

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace vardello
