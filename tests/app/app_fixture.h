// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

#include "app/vardello.h"
#include "core/random_source.h"
#include "support/fake_platform.h"

namespace vardello {

// The program after its start-up, on the fake platform, throwing seeded dice, its window
// "shown" (every wait paints the model's changes, as the real window does). Tests that want
// full speed set the delay to zero directly.
struct LoadedApp {
  explicit LoadedApp(RandomSource source = RandomSource::FromSeed(20240601))
      : random(std::move(source)), app(platform, random) {
    platform.WatchRollNumber(app.Settings().RollNumber);
    platform.ShowForm(app.Form());
    app.Form_Load();
  }

  void FullSpeed() {
    app.Settings().DelayMs = 0;
    app.Settings().UpdateExponent = 0;
  }
  std::int32_t Total() {
    std::int32_t total = 0;
    for (int i = 1; i <= 5; ++i) total += app.Stats()(i).Count;
    return total;
  }
  // The throw numbers of every scoreboard refresh from now on.
  std::vector<std::int32_t>& RecordRefreshes() {
    app.refresh_observer = [this](std::int32_t n) { refreshes.push_back(n); };
    return refreshes;
  }

  FakePlatform platform;
  RandomSource random;
  Vardello app;
  std::vector<std::int32_t> refreshes;
};

}  // namespace vardello
