// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/dice.h"
#include "form/form.h"
#include "stats/classify.h"
#include "stats/stats_table.h"

namespace vardello {

// Writes every scoreboard box from the table and the run settings: the pause and the throws per
// test, the three dice, each row's count, percentage and payoff, the run without an Out, the
// Total, and (when `category` is above 0) the marks of the throw just tallied.
//
// `roll_number` is the number of throws tallied so far (0 at the start of a test, which also
// empties the five payoff boxes). A ratio whose denominator would be zero is not written, so
// its box keeps the text it had. Every colour is set once to its final value, so a refresh
// that changes nothing marks nothing for the view.
// The text a refresh writes into a row's percentage and payoff boxes, made from the counts of a
// test of `n` throws; none where the refresh leaves the box as it was (a ratio whose
// denominator would be zero, or a row without such a box).
std::optional<std::string> PercentText(const StatsTable& table, int category, std::int64_t n,
                                       char separator);
std::optional<std::string> PayoffText(const StatsTable& table, int category, std::int64_t n,
                                      char separator);
// The rows with a payoff box, which the start of a test empties.
inline constexpr std::array<int, 5> kPayoffRows = {kTripples, kPairs, kSingles, kGreen, kBlack};

void WriteScoreboard(const StatsTable& table, MainForm& form, const DiceRoll& dice,
                     std::int32_t roll_number, std::int16_t category, std::int32_t delay_ms,
                     std::int32_t repeat_count);

// Whether WriteScoreboard with these counts writes every box it can ever write (no ratio left
// unwritten for a zero denominator, nothing cleared for a test's start): the texts it leaves
// do not depend on what an earlier call wrote.
bool ScoreboardWritesEveryBox(const StatsTable& table, std::int32_t roll_number);

}  // namespace vardello
