// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "batch/mpi_session.h"
#include "cli/checkpoint.h"
#include "cli/options.h"
#include "cli/runner.h"
#include "cli/signals.h"

namespace vardello {

// A run of replications: every replication a fresh program on the worker threads of every
// process of the job; rank 0 (or the only process) writes the dumps and the report.
// With `resumed`, the run is the one its checkpoint saved: its finished replications are
// counted as they were and only the others run.
int RunReplicatedWith(const SimOptions& options, const SimStreams& streams, MpiSession* mpi,
                      const ReplicationCheckpoint* resumed = nullptr);

// Resumes a run of replications from its checkpoint (status 2, nothing touched, when it does
// not read).
int ResumeReplicated(const SimOptions& options, const SimStreams& streams);

// The file of replication r in a --dump-dir or --log-dir folder.
std::string ReplicationFile(const std::string& folder, std::int64_t replication,
                            const char* extension);

}  // namespace vardello
