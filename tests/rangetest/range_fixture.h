// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/dice.h"
#include "core/random_source.h"
#include "core/roll_dice.h"
#include "form/form.h"
#include "rangetest/range_experiment.h"
#include "support/fake_platform.h"

#if defined(__SANITIZE_ADDRESS__)
#define VARDELLO_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARDELLO_SANITIZED_BUILD 1
#endif
#endif

namespace vardello {

// The long tests of this folder run a fifth of their cases under AddressSanitizer (CI's
// second, unoptimised run), where they are many times slower.
constexpr int ScaledForBuild(int cases) {
#ifdef VARDELLO_SANITIZED_BUILD
  return cases / 5;
#else
  return cases;
#endif
}

// What a range test needs around it, without the program object: a window model, a fake
// machine, a seeded roller for the queue fill, and the two run settings it reads. Pressing
// the slower-speed button lowers the update exponent, as the real button does.
struct RangeBench {
  explicit RangeBench(RandomSource source = RandomSource::FromSeed(7))
      : random(std::move(source)), roller(random) {
    form.Hits(19).SetText("335");
  }
  RangeBench(const RangeBench&) = delete;
  RangeBench& operator=(const RangeBench&) = delete;

  RangeTestContext Context() {
    return RangeTestContext{form, platform, roller, direct_feed_mode, update_exponent, [this] {
                              ++slower_presses;
                              if (update_exponent > 0) --update_exponent;
                            }};
  }

  FakePlatform platform;
  RandomSource random;
  DiceRoller roller;
  MainForm form;
  bool direct_feed_mode = false;
  std::int16_t update_exponent = 0;
  int slower_presses = 0;
};

// A range experiment on its own bench.
struct RangeFixture {
  explicit RangeFixture(RandomSource source = RandomSource::FromSeed(7))
      : bench(std::move(source)), range(bench.Context()) {}

  RangeTestState& S() { return range.State(); }
  // The text the hits panel's box k shows at the next refresh.
  std::string Slot(int k) const {
    NumberText text;
    range.HitsText(k, text);
    return std::string(text.View());
  }
  MainForm& Form() { return bench.form; }
  void Throw(const DiceRoll& dice, std::int32_t n) { last = range.ColorTest(dice, n); }

  RangeBench bench;
  RangeExperiment range;
  RangeThrowResult last;  // what the latest Throw counted
};

// A queue laid out throw by throw, as it will stand once the next throw has moved it on:
// At(p) is the throw at position p then (1 to size - 1; At(0) is the one pushed out), every
// throw (1, 1, 1) unless set. Loaded into a state, it stands as the first throw of a test
// leaves it: colour 1, ExtendedAreaSize 17, divider and start index 37, ties counted.
//
// With nothing set and size 335, the pools cover positions 37 to 334 (298 throws): both sum
// to 298, which is 2 modulo 37, so the next throw is a Second; the drift sum over positions
// 1 to 318 is 318, 6 modulo 13, so the colour does not drift.
struct PreparedQueue {
  explicit PreparedQueue(int queue_size = 335)
      : size(queue_size), throws(static_cast<std::size_t>(queue_size) + 1, MakeRoll(1, 1, 1)) {}

  DiceRoll& At(int position) { return throws[static_cast<std::size_t>(position) + 1]; }
  // Die `die` (1 to 3) of the throw at `position`.
  PreparedQueue& Set(int position, int die, int value) {
    At(position)(die) = static_cast<std::int16_t>(value);
    return *this;
  }
  void LoadInto(RangeTestState& s) const {
    s.Queue.Clear();
    for (int k = 1; k <= size; ++k) s.Queue.Push(throws[static_cast<std::size_t>(k)]);
    s.QueueSize = static_cast<std::int16_t>(size);
    s.CurrentColor = 1;
    s.ExtendedAreaSize = 17;
    s.Divider = 37;
    s.StartIndex = 37;
    s.HighestStartIndex = 37;
    s.CountingTies = true;
  }

  int size;
  std::vector<DiceRoll> throws;  // index k: queue position k before the next throw
};

}  // namespace vardello
