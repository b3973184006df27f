// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

namespace vardello {

// Over the running sums sums[0] to sums[throws + 1] of a row of throws (the dice of throw k are
// sums[k] - sums[k - 1]), how many of throws 2 to throws + 1 have the dice of the throw before
// them: those where the sums step twice by the same lanes. The plain form of the rule is a
// comparison of each throw's dice with the last ones; this is it as one loop over the row,
// which the compiler makes wide (with the wide registers of the processor where it has them),
// so that counting costs a small part of what making the throws did.
std::int64_t CountRepeatsInRow(const std::uint64_t* sums, std::size_t throws);

}  // namespace vardello
