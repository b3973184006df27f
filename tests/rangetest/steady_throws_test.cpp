// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The steady throw kernel against the plain step it stands in for: two experiments thrown the
// same dice, one always the ordinary way and one through the kernel whenever it stands
// steady, must give the same result for every throw and be the same experiment throughout.

#include "rangetest/steady_throws.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "rangetest/range_fixture.h"

namespace vardello {
namespace {

std::string Row(const RangeThrowResult& r) {
  std::ostringstream out;
  out << r.cell << " " << r.map_number << "/" << r.range_number << (r.first ? "F" : "")
      << (r.second ? "S" : "") << (r.hit ? "H" : "") << (r.feed ? "f" : "");
  return out.str();
}

// Everything the throws move, as text.
std::string Experiment(RangeExperiment& range) {
  const RangeTestState& s = range.State();
  std::ostringstream out;
  out << s.QueueSize << " c" << s.CurrentColor << " i" << s.StartIndex << " h"
      << s.HighestStartIndex << " e" << s.ExtendedAreaSize << " d" << s.Divider << " " << s.HitCount
      << " " << s.LastHitIndex << " " << s.DeltaSum << " " << s.ThrowsSinceReset << " "
      << s.ShrinkPending << s.TieBreaker << s.CountingTies << " q" << s.Queue.Count() << " w"
      << s.WorstDelta;
  for (int p = 1; p <= s.QueueSize; ++p) {
    const DiceRoll d = s.Queue.At(p, s.QueueSize);
    out << " " << d(1) << d(2) << d(3);
  }
  for (const auto& cell : s.CellCounts) out << " " << cell[0] << "," << cell[1] << "," << cell[2];
  for (const std::int64_t c : s.Range38Counts) out << " " << c;
  for (const std::int64_t c : s.MapIndexCounts) out << " " << c;
  for (const std::int64_t c : s.DeltaHistogram) out << " " << c;
  for (int slot = 0; slot < kHitsSlots; ++slot) {
    NumberText text;
    range.HitsText(slot, text);
    out << " [" << text.View() << "]";
  }
  const EveryThrowSlots& e = s.every_throw;
  out << " " << e.loops << " " << e.start_index << " " << e.extended_area_size << " "
      << static_cast<int>(e.tie_state) << " " << e.written;
  return out.str();
}

TEST(SteadyThrowsTest, TheKernelThrowsAsThePlainStep) {
  const std::int64_t throws = ScaledForBuild(300000);
  for (const int size : {100, 335, 5000}) {
    SCOPED_TRACE("queue size " + std::to_string(size));
    auto plain = std::make_unique<RangeFixture>();
    auto fast = std::make_unique<RangeFixture>();
    for (RangeFixture* f : {plain.get(), fast.get()}) {
      f->Form().Hits(kSlotQueueSize).SetText(std::to_string(size));
    }
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_int_distribution<int> die(1, 6);
    std::int64_t by_kernel = 0;
    std::int64_t hits = 0;
    for (std::int64_t k = 1; k <= throws; ++k) {
      // A reset now and then: the next throw fills the queue again.
      if (k % 100003 == 0) {
        plain->range.Command1_Click();
        fast->range.Command1_Click();
      }
      const DiceRoll d = MakeRoll(die(random), die(random), die(random));
      const int cell = CellOf(d);
      const auto n = static_cast<std::int32_t>(k);
      const RangeThrowResult expected = plain->range.ColorTestOfCell(d, cell, n);
      RangeThrowResult got;
      if (fast->range.Steady()) {
        got = fast->range.SteadyColorTest(d, cell, n);
        ++by_kernel;
      } else {
        got = fast->range.ColorTestOfCell(d, cell, n);
      }
      ASSERT_EQ(Row(got), Row(expected)) << "throw " << k;
      hits += expected.hit ? 1 : 0;
      if (k % 20011 == 0 || k == throws) {
        ASSERT_EQ(Experiment(fast->range), Experiment(plain->range)) << "throw " << k;
      }
    }
    // The kernel made nearly every throw, across the moves of the queue's sums to the front.
    EXPECT_GT(by_kernel, throws * 9 / 10);
    EXPECT_GT(hits, throws / 40);
  }
}

TEST(SteadyThrowsTest, DivisibilityByMultiplyingIsDivisibilityByDividing) {
  // Every pool and drift sum a queue can give, and the wrapped values below 0.
  for (std::uint32_t x = 0; x <= 40000; ++x) {
    ASSERT_EQ(SteadyThrows::First(x), (x - 1u) % 37u == 0u) << x;
    ASSERT_EQ(SteadyThrows::Second(x), (x - 2u) % 37u == 0u) << x;
    ASSERT_EQ(SteadyThrows::Drifts(x), x % 13u == 0u) << x;
  }
  for (std::uint32_t x = 0xFFFFFF00u; x != 0; ++x) {
    ASSERT_EQ(SteadyThrows::Drifts(x), x % 13u == 0u) << x;
  }
}

}  // namespace
}  // namespace vardello
