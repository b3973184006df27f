// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace vardello {

// SIGINT, SIGTERM and SIGHUP end a run as Stop does: the handler only notes the signal and
// raises the headless platform's event flag; the run loop does the rest at its next event
// point. A second one ends the program at once, cutting the log back to its whole rows and
// removing a half-written temporary file. A timer of SIGALRM raises the flag for checkpoints.
void InstallInterruptHandlers();
void RemoveInterruptHandlers();

// The first interrupt's signal number, or 0.
int PendingInterrupt();

// Every `seconds`, raises the checkpoint flag (and the event flag); 0 stops the timer.
void StartCheckpointTimer(double seconds);
// True once after each tick of the timer.
bool TakeCheckpointTick();

// "SIGINT", "SIGTERM", "SIGHUP".
const char* SignalName(int signal);

}  // namespace vardello
