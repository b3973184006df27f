// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/sim_streams.h"

namespace vardello {

// vardello-sim merge [--allow-gaps] [--json] FILE.json ...: joins the --json outputs of
// separate replicated runs (the jobs of an array, each with --replication-range) into the
// report of one run holding all their replications. Runs overlap when a replication is counted
// in two of them; one that a run did not count (it was interrupted) may come from another, so
// an interrupted run is completed by running the replications it names and merging.
// `argv[0]` is "merge".
int RunMerge(int argc, const char* const* argv, const SimStreams& streams);

}  // namespace vardello
