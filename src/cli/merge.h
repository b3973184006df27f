#pragma once

#include "cli/runner.h"

namespace vardello {

// vardello-sim merge [--allow-gaps] [--json] FILE.json ...: joins the --json outputs of
// separate replicated runs (the jobs of an array, each with --replication-range) into the
// report of one run holding all their replications. `argv[0]` is "merge".
int RunMerge(int argc, const char* const* argv, const SimStreams& streams);

}  // namespace vardello
