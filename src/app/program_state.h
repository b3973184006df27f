// SPDX-FileCopyrightText: 2026 The Vardello developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/vardello.h"
#include "core/random_source.h"
#include "core/state_io.h"

namespace vardello {

// The whole state of a program object and its random source, for a checkpoint: every control
// of both windows, the run settings, the statistics table, the range experiment, the refresh
// cadence and the generator. Each state struct is saved and loaded by one function pair in
// program_state.cpp, in the same order, so a field added to a struct needs one line in each.
//
// A replayed source saves how many throws it used, and loading gives that number back: the
// caller reads that many from the file again (RandomSource::SkipReplayed). Loading into a program
// that has just run Form_Load (and a source of the same kind) gives a program that goes on exactly
// as the saved one would have.
void SaveProgram(StateWriter& out, Vardello& app, const RandomSource& random);
bool LoadProgram(StateReader& in, Vardello& app, RandomSource& random, std::uint64_t& replay_used);

void SaveTestInHand(StateWriter& out, const TestInHand& test);
bool LoadTestInHand(StateReader& in, TestInHand& test);

}  // namespace vardello
