// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "batch/mpi_session.h"
#include "batch/replication_pool.h"
#include "cli/options.h"
#include "cli/sim_streams.h"

namespace vardello {

// One replication of a run of many (the options carry the seed): a fresh program on
// replication `replication`'s random stream, driven exactly as a plain run is; its counts,
// and its window's dump when `keep_dump`, come back in place of a report. A plain run with
// --seed S and replication 1 of seed S throw the same dice.
ReplicationResult RunReplication(const SimOptions& options, std::int64_t replication,
                                 bool keep_dump, ReplicationControl& control);

// As RunSim, with the command line already read.
int RunSimWith(const SimOptions& options, const SimStreams& streams);

}  // namespace vardello
