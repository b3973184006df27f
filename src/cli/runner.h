// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <istream>
#include <ostream>

#include "batch/mpi_session.h"
#include "batch/replication_pool.h"
#include "cli/options.h"

namespace vardello {

// Where a run reads and writes: standard input (for --replay -), the report, and the
// messages, notices and the progress line.
struct SimStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;  // decides whether the progress line is on by default
};

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // an output could not be written (or an internal fault)
inline constexpr int kExitBadArguments = 2;  // bad arguments or a bad replay file: nothing run
inline constexpr int kExitReplayRanOut = 3;
inline constexpr int kExitVerdict = 4;  // --fail-on LEVEL: a verdict of the summary reached it

// The whole program: reads the command line, runs the actions on a fresh program object and
// writes the log, dump and report. Every run keeps its state in its own objects, so runs can
// follow one another (or the tests can run it) in one process.
// Under MPI (`mpi` set) every process reads the same command line; only rank 0 writes.
int RunSim(int argc, const char* const* argv, const SimStreams& streams, MpiSession* mpi = nullptr);

// One replication of a run of many (the options carry the seed): a fresh program on
// replication `replication`'s random stream, driven exactly as a plain run is; its counts,
// and its window's dump when `keep_dump`, come back in place of a report. A plain run with
// --seed S and replication 1 of seed S throw the same dice.
ReplicationResult RunReplication(const SimOptions& options, std::int64_t replication,
                                 bool keep_dump, ReplicationControl& control);

// As RunSim, with the command line already read.
int RunSimWith(const SimOptions& options, const SimStreams& streams);

}  // namespace vardello
