// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/vardello.h"

namespace vardello {

// What must hold of the program after every counted throw, whatever was pressed before it.
// Each check appends what is wrong to `problems` and leaves it alone when all is well.

// The statistics of the test in progress after throw `counted.roll_number`.
void CheckStatistics(const StatsTable& stats, const CountedThrow& counted,
                     std::vector<std::string>& problems);

// The range experiment's scalars and accumulators. `nonfeed_throws` and `all_throws` are the
// throws the experiment has been handed since the window opened, without and with those of
// direct random feed tests.
void CheckRangeTest(RangeExperiment& range, const CountedThrow& counted,
                    std::int64_t nonfeed_throws, std::int64_t all_throws,
                    std::vector<std::string>& problems);

// The run settings and the speed captions that tell what the next press does.
void CheckSettings(Vardello& app, std::vector<std::string>& problems);

// The window while a test runs (between its set-up and its tear-down).
void CheckRunningWindow(Vardello& app, std::vector<std::string>& problems);

// The window after a test: idle colour, start and repeat buttons enabled, Pause and Stop gone.
void CheckIdleWindow(Vardello& app, std::vector<std::string>& problems);

// Every box written since the last call is well formed; takes the change marks. A box the user
// typed into shows what was typed until the program writes it again: `typed` holds those boxes
// and their texts, and loses a box once it shows a text of the program's. A gap box typed into
// may also show the typed number raised by the feed test. Returns the number of boxes looked at.
int CheckChangedBoxes(MainForm& form, std::unordered_map<const Control*, std::string>& typed,
                      std::vector<std::string>& problems);

}  // namespace vardello
