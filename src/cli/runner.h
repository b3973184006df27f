// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/options.h"
#include "cli/sim_streams.h"

namespace vardello {

// As RunSim, with the command line already read.
int RunSimWith(const SimOptions& options, const SimStreams& streams);

}  // namespace vardello
