// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vardello {

// Throws counted by cell in a tight loop, once for everyone who needs them: the range
// experiment and the statistics table each take them into their own counts, at their own
// times. The counts only grow; each reader remembers how many it has taken (CellCountsTaken).
struct CellCounts {
  std::array<std::int64_t, 216> by_cell{};
};

// What one reader has taken of a CellCounts.
class CellCountsTaken {
 public:
  // Calls add(cell, throws) for each cell with throws counted since the reader last took
  // them, and takes them.
  template <class Add>
  void TakeNew(const CellCounts& counts, Add&& add) {
    for (std::size_t cell = 0; cell < taken_.size(); ++cell) {
      const std::int64_t now = counts.by_cell[cell];
      if (now == taken_[cell]) continue;
      add(cell, now - taken_[cell]);
      taken_[cell] = now;
    }
  }
  // Takes every throw counted so far without adding it anywhere (the reader starts afresh).
  void Skip(const CellCounts& counts) { taken_ = counts.by_cell; }

 private:
  std::array<std::int64_t, 216> taken_{};
};

}  // namespace vardello
