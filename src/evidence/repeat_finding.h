// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/range_counts.h"
#include "evidence/range_findings.h"

namespace vardello {

// Whether the dice remember the throw before: the throws whose three dice are those of the
// throw just before them, die by die, against the chance that two independent throws fall in
// one of the 216 cells. That chance is the sum of the cells' squared shares, taken from the
// run's own cells (unbiased: sum of n (n - 1) over T (T - 1)), so a loaded die, which makes
// some cells likelier, is no repeat; with fair dice it is 1/216.
//
// Whether throw t repeats throw t - 1 and whether t + 1 repeats t are independent for fair
// dice (both happen with the chance 1/216 squared), and the chance varies so little with a
// loaded die that the repeats are binomial in every case that matters: no batch means are
// needed, and the p-value is the binomial's own, exact at any length, of a count at least
// this far from its expectation on either side. Shown as Pearson's chi-square of the two
// cells (repeats and the rest) on 1 degree of freedom, so that it reads as the other counts
// against their chances.
//
// It sees dice that stick (a share of throws that repeat the one before: a replay that doubles
// throws, a source that fails to move on) and dice that avoid their last throw; dependence
// that never makes the same three dice again (a die that turns to a neighbouring face) it sees
// only as far as that changes the repeats.
Finding RepeatFinding(const RangeCounts& counts);

}  // namespace vardello
