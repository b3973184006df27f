#include "rangetest/range_test.h"

#include <utility>

namespace vardello {

RangeTest::RangeTest(RangeTestContext context)
    : context_(std::move(context)),
      // The platform outlives the range test; capturing it, not `this`, keeps the pump valid
      // whatever happens to this object.
      pump_([platform = &context_.platform] { platform->DoEvents(); }) {}

void RangeTest::BeginTest() {
  // Throw numbers start again at 1: a gap to a hit of an earlier test would mean nothing.
  state_.LastHitIndex = 0;
  state_.FeedLastHitIndex = 0;
}

}  // namespace vardello
