// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Closing the window at any event point of a test ends it there: no step of the test runs after
// the close, and the close reaches the event loop that started the test.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/app_fixture.h"

namespace vardello {
namespace {

TEST(CloseTest, ClosingAtAnyEventPointEndsTheTestThere) {
  // One test with every kind of event point: the first throw's queue fill and map build,
  // waits between throws, a pause, refreshes.
  const auto script = [](LoadedApp& a) {
    a.app.Settings().DelayMs = 20;
    a.app.Settings().RepeatCount = 12;
    a.platform.WhenRollNumberReaches(5, [&a] { a.app.Click("Pause"); });
    a.platform.AtTime(2.0, [&a] { a.app.Click("Pause"); });
  };
  std::int64_t calls = 0;
  {
    LoadedApp a;
    script(a);
    const std::int64_t before = a.platform.DoEventsCalls();
    ASSERT_TRUE(RunTestFrom(a.app, "Start"));
    ASSERT_EQ(a.Total(), 12);
    calls = a.platform.DoEventsCalls() - before;
  }
  int in_map_build = 0;
  int in_pause = 0;
  for (std::int64_t k = 1; k <= calls; ++k) {
    LoadedApp a;
    script(a);
    std::int32_t closed_at = -1;
    bool map_built = true;
    bool paused = false;
    a.platform.AtDoEventsCall(a.platform.DoEventsCalls() + k, [&] {
      closed_at = a.app.Settings().RollNumber;
      map_built = a.app.Range().Map().MapBuilt();
      paused = a.app.Settings().Paused;
      a.platform.Close();
    });
    ASSERT_TRUE(a.app.Click("Start"));
    EXPECT_THROW(a.app.Timer1_Timer(), ProgramClosed) << "closed at event point " << k;
    // Nothing of the test ran on: no throw was started or counted after the close.
    EXPECT_EQ(a.app.Settings().RollNumber, closed_at) << "closed at event point " << k;
    EXPECT_LE(a.Total(), closed_at) << "closed at event point " << k;
    in_map_build += map_built ? 0 : 1;
    in_pause += paused ? 1 : 0;
  }
  EXPECT_GT(in_map_build, 0);
  EXPECT_GT(in_pause, 0);
}

}  // namespace
}  // namespace vardello
