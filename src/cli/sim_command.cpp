// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/sim_command.h"

#include <string_view>

#include "cli/merge.h"
#include "cli/options.h"
#include "cli/replications.h"
#include "cli/runner.h"

namespace vardello {

int RunSim(int argc, const char* const* argv, const SimStreams& streams, MpiSession* mpi) {
  if (argc >= 2 && std::string_view(argv[1]) == "merge") {
    // Merging reads files and writes one report: the other processes of a job have no part.
    if (mpi != nullptr && mpi->Rank() != 0) return kExitDone;
    return RunMerge(argc - 1, argv + 1, streams);
  }
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  const bool writer = mpi == nullptr || mpi->Rank() == 0;
  if (writer) {
    streams.out << parsed.out;
    streams.err << parsed.err;
  }
  if (!parsed.options) return parsed.exit_status;
  if (parsed.options->resume_path && IsReplicationCheckpoint(*parsed.options->resume_path)) {
    // The rest of a run of replications runs on the first process's threads.
    if (!writer) return kExitDone;
    return ResumeReplicated(*parsed.options, streams);
  }
  if (parsed.options->Replicated()) return RunReplicatedWith(*parsed.options, streams, mpi);
  // One program is one process's work: under mpirun the first runs it as it would alone.
  if (!writer) return kExitDone;
  return RunSimWith(*parsed.options, streams);
}

}  // namespace vardello
