// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>

namespace vardello {

// SIGINT, SIGTERM and SIGHUP end a run as Stop does: the handler only notes the signal, raises
// the headless platform's event flag (and the run's own stop flag, if it has one) and wakes
// whatever the run waits for; the run does the rest at its next event point. A second one ends
// the program at once, killed by that signal, removing a half-written temporary file first.
// A signal ignored when the program started stays ignored. A timer of SIGALRM raises the event
// flag for checkpoints.
struct InterruptHandling {
  // Raised by the first interrupt too: the flag a run of many stops its replications by.
  std::atomic<bool>* stop = nullptr;
  // A second interrupt cuts the open log back to its whole rows: only for a run that writes
  // one log at a time (the replications' logs are written on threads, several at once).
  bool cut_back_log = false;
};

// Puts the handlers in place (and forgets an earlier interrupt, unless it was caught early)
// until RemoveInterruptHandlers puts back what was there before.
void InstallInterruptHandlers(const InterruptHandling& handling = {});
void RemoveInterruptHandlers();

// Under an MPI launcher, before MPI starts (which takes a while): the handlers go in now, and
// an interrupt from then on is kept for the run that follows, which stops as soon as it starts
// (with its report) instead of the process ending with nothing written.
void CatchStopSignalsEarly();

// The first interrupt's signal number, or 0.
int PendingInterrupt();

// Every `seconds`, raises the checkpoint flag (and the event flag); 0 stops the timer.
void StartCheckpointTimer(double seconds);
// True once after each tick of the timer.
bool TakeCheckpointTick();

// "SIGINT", "SIGTERM", "SIGHUP".
const char* SignalName(int signal);

}  // namespace vardello
