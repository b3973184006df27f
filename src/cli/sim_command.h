// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "batch/mpi_session.h"
#include "cli/sim_streams.h"

namespace vardello {

// The whole program: reads the command line, runs the actions on a fresh program object and
// writes the log, dump and report. Every run keeps its state in its own objects, so runs can
// follow one another (or the tests can run it) in one process.
// Under MPI (`mpi` set) every process reads the same command line; only rank 0 writes.
int RunSim(int argc, const char* const* argv, const SimStreams& streams, MpiSession* mpi = nullptr);

}  // namespace vardello
