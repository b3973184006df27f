#pragma once

#include <cstdint>
#include <string>

#include "core/dice.h"
#include "core/random_source.h"
#include "core/roll_dice.h"
#include "form/form.h"
#include "rangetest/range_test.h"
#include "support/fake_platform.h"

namespace vardello {

// What a range test needs around it, without the program object: a window model, a fake
// machine, a seeded roller for the queue fill, and the two run settings it reads. Pressing
// the slower-speed button lowers the update exponent, as the real button does.
struct RangeBench {
  explicit RangeBench(std::uint64_t seed = 7)
      : random(RandomSource::FromSeed(seed)), roller(random) {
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

// A RangeTest on its own bench.
struct RangeFixture {
  explicit RangeFixture(std::uint64_t seed = 7) : bench(seed), range(bench.Context()) {}

  RangeTestState& S() { return range.State(); }
  const std::string& Slot(int k) { return range.State().HitsPanel[static_cast<std::size_t>(k)]; }
  MainForm& Form() { return bench.form; }

  RangeBench bench;
  RangeTest range;
};

}  // namespace vardello
