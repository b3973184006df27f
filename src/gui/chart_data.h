// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/lifetime_counts.h"
#include "charts/chart_input.h"

namespace vardello {

class RandomThrowRecord;

// The batch means of the window's random throws as the charts take them, with the fair-dice
// reference of `queue_size` where one is shipped.
ChartBatches ChartBatchesOf(const RandomThrowRecord& random_throws, int queue_size);

// What the charts draw for the program's counts as they stand: the counts, and from the
// random throws (none: no error bars, no checkpoints) the error bars, the gaps' reference and
// the tests at every checkpoint, as the runner's --checkpoints makes them.
ChartInput ChartInputOf(const LifetimeCounts& counts, const RandomThrowRecord* random_throws,
                        int queue_size);

}  // namespace vardello
